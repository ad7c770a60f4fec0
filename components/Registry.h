// The component classes a description can name. The standard classes are always there;
// other folders add theirs with RegisterComponentClass<TTheirClass>("TTheirClass").
#pragma once
#include <functional>
#include <string>

#include "Classes.h"

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

void RegisterComponentClass(const std::string& className, TComponentFactory factory);

template <class T>
void RegisterComponentClass(const std::string& className) {
    RegisterComponentClass(className, [](TComponent* owner) -> TComponent* { return new T(owner); });
}

// A new component of that class; fails with "Class X not found" for an unknown name.
TComponent* CreateComponentOfClass(const std::string& className, TComponent* owner);
