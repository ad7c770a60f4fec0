#include "FormReader.h"

#include <cctype>
#include <typeinfo>

#include "Registry.h"
#include "Utf8.h"

namespace {

// A default token is the end of the text. Line is where the token starts, which error messages use
// for properties.
struct TToken {
    enum TKind { tkEnd, tkIdent, tkString, tkInteger, tkSymbol };
    TKind Kind = tkEnd;
    std::string Text;  // identifier, string contents, or the symbol
    long long Integer = 0;
    int Line = 1;
};

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// The dot counts as part of a name, so Picture.Data arrives as a single token.
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

class TLexer {
public:
    explicit TLexer(const std::string& text) : FText(text) {}

    int Line() const { return FLine; }

    // Peeking already moves the position and line count past the token. The returned reference is
    // overwritten by the next scan, so a token needed longer has to be copied, as Next does.
    const TToken& Peek() {
        if (!FHasPeeked) {
            FPeeked = Scan();
            FHasPeeked = true;
        }
        return FPeeked;
    }

    TToken Next() {
        TToken token = Peek();
        FHasPeeked = false;
        return token;
    }

    // The bytes of a {hexadecimal} block; the opening brace is already taken.
    std::vector<unsigned char> ReadHex() {
        std::vector<unsigned char> bytes;
        // The first digit of a pair waits here, and -1 means none is waiting. For 4A, high becomes
        // 4 and the byte is 4 * 16 + 10 = 74.
        int high = -1;
        for (;;) {
            if (FPos >= FText.size()) Fail("Unterminated binary data");
            const char c = FText[FPos++];
            if (c == '}') break;
            if (c == '\n') ++FLine;
            // White space is skipped even between the two digits of a byte, so lines may break
            // anywhere.
            if (std::isspace(static_cast<unsigned char>(c))) continue;
            if (!std::isxdigit(static_cast<unsigned char>(c))) Fail("Invalid binary data");
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
            if (high < 0) {
                high = digit;
            } else {
                bytes.push_back(static_cast<unsigned char>(high * 16 + digit));
                high = -1;
            }
        }
        // A digit left waiting means that their number was odd.
        if (high >= 0) Fail("Invalid binary data");
        return bytes;
    }

    [[noreturn]] void Fail(const std::string& message) const {
        throw Exception(message + " at line " + std::to_string(FLine));
    }

private:
    TToken Scan() {
        while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) {
            if (FText[FPos] == '\n') ++FLine;
            ++FPos;
        }
        TToken token;
        token.Line = FLine;
        // At the end each further scan gives tkEnd again, which the parsing loops reject, so an
        // unfinished description can't keep them running.
        if (FPos >= FText.size()) return token;
        const char c = FText[FPos];
        if (IsIdentStart(c)) {
            const size_t start = FPos;
            while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
            token.Kind = TToken::tkIdent;
            token.Text = FText.substr(start, FPos - start);
        } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && FPos + 1 < FText.size() &&
                                                                     std::isdigit(static_cast<unsigned char>(FText[FPos + 1])))) {
            // Steps over the first character, which may be a minus sign. A minus without a digit
            // after it becomes a symbol instead.
            const size_t start = FPos++;
            while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
            token.Kind = TToken::tkInteger;
            token.Integer = std::stoll(FText.substr(start, FPos - start));
        } else if (c == '\'' || c == '#') {
            token.Kind = TToken::tkString;
            token.Text = ScanString();
        } else {
            ++FPos;
            token.Kind = TToken::tkSymbol;
            token.Text = std::string(1, c);
        }
        return token;
    }

    // Quoted parts and #codes written next to each other make one string.
    std::string ScanString() {
        std::string text;
        while (FPos < FText.size()) {
            if (FText[FPos] == '\'') {
                ++FPos;
                for (;;) {
                    if (FPos >= FText.size() || FText[FPos] == '\n') Fail("Unterminated string");
                    if (FText[FPos] == '\'') {
                        if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
                            text += '\'';
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        break;
                    }
                    text += FText[FPos++];
                }
            } else if (FText[FPos] == '#') {
                const size_t start = ++FPos;
                while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
                // A UTF-16 code unit; a pair is written as two codes.
                if (FPos == start || FPos - start > 5) Fail("Invalid character code");
                const int value = std::stoi(FText.substr(start, FPos - start));
                if (value > 0xFFFF) Fail("Invalid character code");
                const char16_t code = static_cast<char16_t>(value);
                text += Utf8FromUtf16(std::u16string_view(&code, 1));
            } else {
                break;
            }
        }
        return text;
    }

    const std::string& FText;
    size_t FPos = 0;
    int FLine = 1;
    TToken FPeeked;
    bool FHasPeeked = false;
};

// Each grammar rule has a method that consumes exactly its own tokens. While a component handles
// SetProperty it may call back into this object to look up a handler or to register a reference.
class TDescriptionReader : public TReader {
public:
    TDescriptionReader(const std::string& text, TComponent& root, const THandlerTable& handlers)
        : FLexer(text), FRoot(root), FHandlers(handlers) {}

    std::vector<TComponent*> Read() {
        ExpectIdent("object");
        const std::string name = ExpectName();
        ExpectSymbol(":");
        ExpectName();  // the root's class is the form class itself
        // The root exists already, so it is only named and filled. Its name has to be set before
        // the body is read, because error messages and the check for duplicate names use it.
        FRoot.SetName(name);
        FRoot.BeginLoading();
        ReadBody(FRoot);
        if (FLexer.Peek().Kind != TToken::tkEnd) FLexer.Fail("Text after the last end");
        // Waiting until now lets a property name a component that is described further down, such
        // as a menu that follows the tray icon using it. The root is compared separately so that a
        // reference can also mean the form itself.
        for (const TFixup& fixup : FFixups) {
            TComponent* target = fixup.Name == FRoot.Name() ? &FRoot : FRoot.FindComponent(fixup.Name);
            if (!target) throw Exception(fixup.Where + ": Component " + fixup.Name + " not found");
            try {
                fixup.Resolve(target);
            } catch (const std::exception& e) {
                throw Exception(fixup.Where + ": " + e.what());
            }
        }
        return FCreated;
    }

protected:
    // Names must match exactly, including case. When a property asks for a missing handler,
    // ReadBody catches this exception and adds the place.
    const std::any& FindHandler(const std::string& name) override {
        for (const auto& [handlerName, handler] : FHandlers)
            if (handlerName == name) return handler;
        throw Exception("Handler " + name + " not found");
    }

    void Reference(const std::string& name, std::function<void(TComponent*)> resolve) override {
        // FWhere is copied now because the next property overwrites it, long before the reference
        // is resolved.
        FFixups.push_back({name, std::move(resolve), FWhere});
    }

private:
    struct TFixup {
        std::string Name;
        std::function<void(TComponent*)> Resolve;
        std::string Where;
    };

    // Reads up to and including the matching end, going through ReadObject for nested blocks. The
    // words end and object are therefore never taken as property names.
    void ReadBody(TComponent& component) {
        for (;;) {
            const TToken token = FLexer.Next();
            if (token.Kind != TToken::tkIdent) FLexer.Fail("Property name or end expected");
            if (token.Text == "end") return;
            if (token.Text == "object") {
                ReadObject(component);
                continue;
            }
            ExpectSymbol("=");
            FWhere = "Error reading " + component.Name() + "." + token.Text + " at line " + std::to_string(token.Line);
            const TPropertyValue value = ReadValue();
            try {
                // False means that neither the class nor its bases know the name, which is an
                // error here, so a misspelled property doesn't go unnoticed.
                if (!component.SetProperty(token.Text, value, *this))
                    throw Exception("Property " + token.Text + " does not exist");
            } catch (const std::exception& e) {
                throw Exception(FWhere + ": " + e.what());
            }
        }
    }

    void ReadObject(TComponent& parent) {
        const int line = FLexer.Line();
        const std::string name = ExpectName();
        ExpectSymbol(":");
        const std::string className = ExpectName();
        const std::string where = "Error reading " + name + " at line " + std::to_string(line) + ": ";
        // Names must be unique in the whole form and not just within one parent, because
        // references look them up from the root.
        if (FRoot.FindComponent(name) || name == FRoot.Name())
            throw Exception(where + "A component named " + name + " already exists");
        TComponent* child = nullptr;
        try {
            // The root is passed as owner at every depth; the nesting itself is expressed by
            // ReadChild below.
            child = CreateComponentOfClass(className, &FRoot);
        } catch (const Exception& e) {
            // A component that cannot come into being (a control whose class is not registered)
            // fails with its own kind and message; only the reader's own errors get the place.
            if (typeid(e) != typeid(Exception)) throw;
            throw Exception(where + e.what());
        } catch (const std::exception& e) {
            throw Exception(where + e.what());
        }
        child->SetName(name);
        // Loading must begin before the properties are read, because setters such as
        // TCoolTrayIcon::SetIconVisible hold back their effect during it.
        child->BeginLoading();
        // Listed before its own body is read, so a parent always comes ahead of its children.
        FCreated.push_back(child);
        if (!parent.ReadChild(child)) throw Exception(where + parent.Name() + " cannot hold a " + className);
        ReadBody(*child);
    }

    // The first token decides the kind of value. A bare word stays text, and the property that
    // receives it decides what it means.
    TPropertyValue ReadValue() {
        TPropertyValue value;
        const TToken token = FLexer.Next();
        switch (token.Kind) {
        case TToken::tkInteger:
            value.Kind = TPropertyValue::vkInteger;
            value.Integer = token.Integer;
            return value;
        case TToken::tkIdent:
            value.Kind = TPropertyValue::vkIdent;
            value.Text = token.Text;
            return value;
        case TToken::tkString:
            value.Kind = TPropertyValue::vkString;
            value.Text = token.Text;
            // Peeking is needed here because the next token may already be the name of the
            // following property, which ReadBody must still find.
            while (FLexer.Peek().Kind == TToken::tkSymbol && FLexer.Peek().Text == "+") {
                FLexer.Next();
                const TToken part = FLexer.Next();
                if (part.Kind != TToken::tkString) FLexer.Fail("String expected after +");
                value.Text += part.Text;
            }
            return value;
        case TToken::tkSymbol:
            if (token.Text == "[") return ReadSet();
            if (token.Text == "(") return ReadList();
            if (token.Text == "{") {
                value.Kind = TPropertyValue::vkBinary;
                // The brace came from Next, so nothing has been peeked and the lexer stands right
                // behind it. The digits are read raw because the normal scan would split 0A into a
                // number and a name.
                value.Bytes = FLexer.ReadHex();
                return value;
            }
            break;
        case TToken::tkEnd:
            break;
        }
        FLexer.Fail("Property value expected");
    }

    // [akLeft, akTop] gives two items and [] none. After a comma another name is required.
    TPropertyValue ReadSet() {
        TPropertyValue value;
        value.Kind = TPropertyValue::vkSet;
        if (FLexer.Peek().Kind == TToken::tkSymbol && FLexer.Peek().Text == "]") {
            FLexer.Next();
            return value;
        }
        for (;;) {
            value.Items.push_back(ExpectName());
            const TToken separator = FLexer.Next();
            if (separator.Kind == TToken::tkSymbol && separator.Text == "]") return value;
            if (separator.Kind != TToken::tkSymbol || separator.Text != ",") FLexer.Fail(", or ] expected");
        }
    }

    // Items are strings separated only by white space, so 'a' 'b' makes two items while 'a'#66
    // makes one. A + sign isn't accepted here.
    TPropertyValue ReadList() {
        TPropertyValue value;
        value.Kind = TPropertyValue::vkList;
        for (;;) {
            const TToken item = FLexer.Next();
            if (item.Kind == TToken::tkSymbol && item.Text == ")") return value;
            if (item.Kind != TToken::tkString) FLexer.Fail("String or ) expected");
            value.Items.push_back(item.Text);
        }
    }

    std::string ExpectName() {
        const TToken token = FLexer.Next();
        if (token.Kind != TToken::tkIdent) FLexer.Fail("Name expected");
        return token.Text;
    }

    void ExpectIdent(const char* word) {
        const TToken token = FLexer.Next();
        if (token.Kind != TToken::tkIdent || token.Text != word) FLexer.Fail(std::string(word) + " expected");
    }

    void ExpectSymbol(const char* symbol) {
        const TToken token = FLexer.Next();
        if (token.Kind != TToken::tkSymbol || token.Text != symbol) FLexer.Fail(std::string(symbol) + " expected");
    }

    TLexer FLexer;
    TComponent& FRoot;
    const THandlerTable& FHandlers;
    // These are plain pointers for the caller; the components were created with the root as their
    // owner.
    std::vector<TComponent*> FCreated;
    std::vector<TFixup> FFixups;
    std::string FWhere;
};

}  // namespace

std::vector<TComponent*> ReadDescription(const std::string& text, TComponent& root, const THandlerTable& handlers) {
    // The reader is a temporary that lives until the result has been returned, so the references
    // it holds to the text, root and handlers stay valid throughout.
    return TDescriptionReader(text, root, handlers).Read();
}
