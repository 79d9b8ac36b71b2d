#pragma once

#include <QtGlobal>
#include <array>
#include <span>

namespace emblo {

// Colours here are 0x00BBGGRR, red in the low byte, as the drawing code keeps them.

// The standard 16-colour VGA table in its usual order: black, maroon, green, olive,
// navy, purple, teal, silver, grey, red, lime, yellow, blue, fuchsia, aqua, white.
extern const std::array<quint32, 16> kVga16Colors;

// The fixed 256-entry table for pictures with more colours than that: the 16 VGA
// colours, the 216-colour cube (steps of 51) and 24 greys between the cube's greys.
std::span<const quint32, 256> fixed256Colors();

// Index of the table entry nearest to c by RGB distance, the first of equals; 0 for an
// empty table.
int nearestColorIndex(std::span<const quint32> table, quint32 c);

} // namespace emblo
