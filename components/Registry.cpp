/*
 * Creates components from the class names found in form descriptions. A single table maps each
 * name to a factory; it starts with the standard classes, RegisterComponentClass adds to it, and
 * CreateComponentOfClass looks a name up and calls its factory with the owner. Names are matched
 * with case.
 */
#include "Registry.h"

#include <map>

#include "AppEvnts.h"
#include "Buttons.h"
#include "CoolTrayIcon.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "StdActns.h"
#include "StdCtrls.h"
#include "XPMan.h"

namespace {
// The table is built on the first call, so a registration made during static initialization in
// another source file finds it ready, whatever the order of initialization.
std::map<std::string, TComponentFactory>& Classes() {
    static std::map<std::string, TComponentFactory> classes = [] {
        std::map<std::string, TComponentFactory> standard;
        // The pointer argument serves only to deduce T and is never read, which is why the calls
        // below can pass null.
        const auto add = [&standard]<class T>(const char* name, T*) {
            standard[name] = [](TComponent* owner) -> TComponent* { return new T(owner); };
        };
        add("TAction", static_cast<TAction*>(nullptr));
        add("TActionManager", static_cast<TActionManager*>(nullptr));
        add("TFileOpen", static_cast<TFileOpen*>(nullptr));
        add("TFileExit", static_cast<TFileExit*>(nullptr));
        add("TBrowseURL", static_cast<TBrowseURL*>(nullptr));
        add("TMemo", static_cast<TMemo*>(nullptr));
        add("TCheckBox", static_cast<TCheckBox*>(nullptr));
        add("TGroupBox", static_cast<TGroupBox*>(nullptr));
        add("TLabel", static_cast<TLabel*>(nullptr));
        add("TSpeedButton", static_cast<TSpeedButton*>(nullptr));
        add("TImage", static_cast<TImage*>(nullptr));
        add("TPopupMenu", static_cast<TPopupMenu*>(nullptr));
        add("TMenuItem", static_cast<TMenuItem*>(nullptr));
        add("TApplicationEvents", static_cast<TApplicationEvents*>(nullptr));
        add("TXPManifest", static_cast<TXPManifest*>(nullptr));
        add("TCoolTrayIcon", static_cast<TCoolTrayIcon*>(nullptr));
        return standard;
    }();
    return classes;
}
}  // namespace

void RegisterComponentClass(const std::string& className, TComponentFactory factory) {
    // Assignment replaces an existing entry, so the last registration of a name wins, even over a
    // standard class.
    Classes()[className] = std::move(factory);
}

TComponent* CreateComponentOfClass(const std::string& className, TComponent* owner) {
    // Uses find because operator[] would insert an empty factory for an unknown name.
    auto found = Classes().find(className);
    if (found == Classes().end()) throw Exception("Class " + className + " not found");
    return found->second(owner);
}
