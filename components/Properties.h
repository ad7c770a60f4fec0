// Values read from a stored form description, and the reader's services that components use
// while taking them: handlers by name and references to other components.
#pragma once
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "Classes.h"

struct TPropertyValue {
    enum TKind { vkInteger, vkString, vkIdent, vkSet, vkBinary, vkList };
    TKind Kind = vkInteger;
    long long Integer = 0;
    std::string Text;                  // string or identifier
    std::vector<std::string> Items;    // members of a set, or strings of a list
    std::vector<unsigned char> Bytes;  // binary data

    int AsInteger() const;
    bool AsBoolean() const;
    const std::string& AsString() const;
    const std::string& AsIdent() const;
    const std::vector<std::string>& AsSet() const;
    const std::vector<std::string>& AsList() const;
    const std::vector<unsigned char>& AsBinary() const;
};

// Handlers stored by name; each holds a std::function of its event's type.
using THandlerTable = std::vector<std::pair<std::string, std::any>>;

class TReader {
public:
    virtual ~TReader() = default;

    // The form's handler of that name; fails when there is none or it does not fit the event.
    template <class Event>
    Event Handler(const TPropertyValue& value) {
        const std::any& found = FindHandler(value.AsIdent());
        if (const Event* handler = std::any_cast<Event>(&found)) return *handler;
        throw Exception("Handler " + value.AsIdent() + " does not fit this event");
    }

    // Resolves a component name once the whole description is read (still loading).
    template <class T, class Assign>
    void ReferenceTo(const TPropertyValue& value, Assign assign) {
        const std::string name = value.AsIdent();
        Reference(name, [name, assign](TComponent* component) {
            T* target = dynamic_cast<T*>(component);
            if (!target) throw Exception("Component " + name + " is of the wrong class");
            assign(target);
        });
    }

protected:
    virtual const std::any& FindHandler(const std::string& name) = 0;
    virtual void Reference(const std::string& name, std::function<void(TComponent*)> resolve) = 0;
};
