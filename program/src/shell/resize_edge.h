// Where a press starts a resize of a window that has no system frame.
#pragma once

namespace vsi {

enum class ResizeEdge { none, north, south, east, west, north_west, north_east, south_west, south_east };

// Logical pixels along the window's border that start a resize.
inline constexpr double resize_border = 5;
// Logical pixels from a corner within which a border press takes the corner.
inline constexpr double resize_corner = 16;

// The edge or corner for a point (x, y) of a width × height window, or none
// inside the window and outside it.
ResizeEdge resize_edge_at(double x, double y, double width, double height);

}  // namespace vsi
