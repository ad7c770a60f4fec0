/*
 * Gives typed access to a value read from a form description. Each accessor checks Kind first and
 * throws on a mismatch rather than converting, so components can take a value without testing it.
 * Accessors that return references lend the value's own storage, valid only while the value lives.
 */
#include "Properties.h"

namespace {
[[noreturn]] void InvalidValue() { throw Exception("Invalid property value"); }
}  // namespace

int TPropertyValue::AsInteger() const {
    if (Kind != vkInteger) InvalidValue();
    return static_cast<int>(Integer);
}

// Booleans are stored as identifiers and matched with case: "true", or the string 'True', is
// refused.
bool TPropertyValue::AsBoolean() const {
    if (Kind == vkIdent && Text == "True") return true;
    if (Kind == vkIdent && Text == "False") return false;
    InvalidValue();
}

const std::string& TPropertyValue::AsString() const {
    if (Kind != vkString) InvalidValue();
    return Text;
}

const std::string& TPropertyValue::AsIdent() const {
    if (Kind != vkIdent) InvalidValue();
    return Text;
}

const std::vector<std::string>& TPropertyValue::AsSet() const {
    if (Kind != vkSet) InvalidValue();
    return Items;
}

const std::vector<std::string>& TPropertyValue::AsList() const {
    if (Kind != vkList) InvalidValue();
    return Items;
}

const std::vector<unsigned char>& TPropertyValue::AsBinary() const {
    if (Kind != vkBinary) InvalidValue();
    return Bytes;
}
