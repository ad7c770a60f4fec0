// The base types every component builds on: TObject, TComponent, TNotifyEvent, Exception.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

struct TPropertyValue;
class TReader;

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// A handler bound to its object, called with the sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Failures are exceptions carrying a message (UTF-8, as every string of the layer).
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
    // The kind shown by the start-up failure box ("Exception %s in module ...").
    virtual const char* ClassName() const { return "Exception"; }
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    // Owned components are destroyed in reverse order of creation.
    ~TComponent() override;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; }
    TComponent* Owner() const { return FOwner; }
    const std::vector<TComponent*>& Components() const { return FComponents; }
    TComponent* FindComponent(const std::string& name) const;

    bool Loading() const { return FLoading; }
    virtual void BeginLoading() { FLoading = true; }
    // Called once the whole description is read and references are resolved.
    virtual void Loaded() { FLoading = false; }

    // A property read from a stored description; false for a name this class does not know.
    virtual bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader);
    // A component nested inside this one in a description; false if it cannot hold it.
    virtual bool ReadChild(TComponent* child);

protected:
    // The base tear-down: leaves the owner's list. Destructors of derived classes that must
    // act after it (and before their own resources go) call it first; it is idempotent.
    void DetachFromOwner();
    void DestroyComponents();

private:
    std::string FName;
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    bool FLoading = false;
};
