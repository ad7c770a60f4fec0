// The manifest marker: it stands in a description for the manifest resource that the program's
// resource script carries (common controls version 6); it does nothing at run time.
#pragma once
#include "Classes.h"

class TXPManifest : public TComponent {
public:
    using TComponent::TComponent;
};
