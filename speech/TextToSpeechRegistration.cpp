#include "TextToSpeechRegistration.h"

#include <cstring>

#include "Properties.h"
#include "Registry.h"
#include "TextToSpeech.h"

namespace {

// {"akTop", "akRight"} gives 2 | 4 = 6, and an empty set gives 0. An unknown name throws rather
// than being dropped.
unsigned AnchorsFromSet(const std::vector<std::string>& names) {
    unsigned anchors = 0;
    for (const std::string& name : names) {
        if (name == "akLeft") anchors |= TTextToSpeech::AnchorLeft;
        else if (name == "akTop") anchors |= TTextToSpeech::AnchorTop;
        else if (name == "akRight") anchors |= TTextToSpeech::AnchorRight;
        else if (name == "akBottom") anchors |= TTextToSpeech::AnchorBottom;
        else throw Exception("Unknown anchor " + name);
    }
    return anchors;
}

// The control as a description stores it: its place, tab order, stored bytes and handlers.
class TStoredTextToSpeech : public TTextToSpeech {
public:
    // The COM control is created right here with the default class id, so an unregistered one
    // raises EOleError before any property is set.
    explicit TStoredTextToSpeech(TComponent* AOwner) : TTextToSpeech(AOwner) {}

    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override {
        if (name == "Left") Left = value.AsInteger();
        else if (name == "Top") Top = value.AsInteger();
        else if (name == "Width") Width = value.AsInteger();
        else if (name == "Height") Height = value.AsInteger();
        else if (name == "Anchors") Anchors = AnchorsFromSet(value.AsSet());
        else if (name == "TabOrder") TabOrder = value.AsInteger();
        else if (name == "OnSpeakingStarted") OnSpeakingStarted = reader.Handler<TNotifyEvent>(value);
        else if (name == "OnSpeakingDone") OnSpeakingDone = reader.Handler<TNotifyEvent>(value);
        else if (name == "OnWordHeard") OnWordHeard = reader.Handler<TWordHeardEvent>(value);
        else if (name == "ControlData") CheckControlData(value.AsBinary());
        else return TTextToSpeech::SetProperty(name, value, reader);
        return true;
    }

private:
    // The control is always handed the contract's bytes; a description that stores others
    // would silently mean something else.
    static void CheckControlData(const std::vector<unsigned char>& bytes) {
        // The size is compared first, so memcmp never reads past the end of a shorter vector.
        if (bytes.size() != sizeof tts::ControlData ||
            std::memcmp(bytes.data(), tts::ControlData, sizeof tts::ControlData) != 0)
            throw Exception("ControlData differs from the control's stored bytes");
    }
};

}  // namespace

void RegisterTextToSpeechClass() {
    // The name is that of the base class, while the object created is the subclass that can read
    // stored properties.
    RegisterComponentClass("TTextToSpeech",
                           [](TComponent* owner) -> TComponent* { return new TStoredTextToSpeech(owner); });
}
