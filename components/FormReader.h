// Reads a stored form description (a readable text) into a root component:
//
//   object formMain: TformMain
//     Caption = 'Lirrato 1.0'
//     Anchors = [akTop, akRight]
//     Picture.Data = {FFD8FFE0...}
//     object btOpen: TSpeedButton
//       Action = FileOpen
//     end
//   end
//
// Values: integers, 'strings' ('' for a quote, #13 for a character code, + to join), identifiers
// (True/False too), [sets], {hexadecimal data} and ('string' 'lists').
#pragma once
#include <string>
#include <vector>

#include "Properties.h"

// Creates the nested components in stored order, owned by `root`, and sets their properties;
// references are resolved after the whole text is read. Everything read stays loading (the
// caller calls Loaded). Fails with a message naming the line, the component and the property.
std::vector<TComponent*> ReadDescription(const std::string& text, TComponent& root, const THandlerTable& handlers);
