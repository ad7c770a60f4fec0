/*
 * Keeps the ownership tree: a component joins its owner's list when constructed, leaves it when
 * destroyed, and deletes whatever it still owns.
 */
#include "Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
    if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
    DetachFromOwner();
    DestroyComponents();
}

void TComponent::DetachFromOwner() {
    if (!FOwner) return;
    auto& list = FOwner->FComponents;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    FOwner = nullptr;
}

void TComponent::DestroyComponents() {
    // The last entry is fetched anew each round, since deleting one component may remove others
    // from the list too.
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        delete last;  // its destructor removes it from FComponents
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    for (TComponent* c : FComponents)
        if (c->FName == name) return c;
    return nullptr;
}

bool TComponent::SetProperty(const std::string&, const TPropertyValue&, TReader&) { return false; }

bool TComponent::ReadChild(TComponent*) { return false; }
