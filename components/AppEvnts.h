// Application events: a component whose handlers the application object raises.
#pragma once
#include "Classes.h"

class TApplicationEvents : public TComponent {
public:
    explicit TApplicationEvents(TComponent* AOwner);
    ~TApplicationEvents() override;

    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;

    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;
};
