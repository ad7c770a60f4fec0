/*
 * Registers with the application object for the component's lifetime, so that minimizing and
 * restoring raise the handlers bound by name.
 */
#include "AppEvnts.h"

#include "Application.h"
#include "Properties.h"

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner) {
    if (Application) Application->AddEvents(this);
}

TApplicationEvents::~TApplicationEvents() {
    // The global is null once the application is gone; there is then no list to leave.
    if (Application) Application->RemoveEvents(this);
}

bool TApplicationEvents::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    if (name == "OnMinimize") OnMinimize = reader.Handler<TNotifyEvent>(value);
    else if (name == "OnRestore") OnRestore = reader.Handler<TNotifyEvent>(value);
    else return TComponent::SetProperty(name, value, reader);
    return true;
}
