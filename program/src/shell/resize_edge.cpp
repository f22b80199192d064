/*
 * Maps a point of a frameless window to the border edge or corner that a press there should
 * resize, with corners taking precedence over plain edges.
 */
#include "shell/resize_edge.h"

namespace vsi {

ResizeEdge resize_edge_at(double x, double y, double width, double height) {
  if (x < 0 || y < 0 || x >= width || y >= height) return ResizeEdge::none;
  const bool on_west = x < resize_border, on_east = x >= width - resize_border;
  const bool on_north = y < resize_border, on_south = y >= height - resize_border;
  if (!on_west && !on_east && !on_north && !on_south) return ResizeEdge::none;

  const bool near_west = x < resize_corner, near_east = x >= width - resize_corner;
  const bool near_north = y < resize_corner, near_south = y >= height - resize_corner;
  // Corners win: in an 800 × 600 window, (3, 10) is on the west border and within 16 of the top,
  // so it gives north-west.
  if (near_north && near_west) return ResizeEdge::north_west;
  if (near_north && near_east) return ResizeEdge::north_east;
  if (near_south && near_west) return ResizeEdge::south_west;
  if (near_south && near_east) return ResizeEdge::south_east;
  if (on_north) return ResizeEdge::north;
  if (on_south) return ResizeEdge::south;
  return on_west ? ResizeEdge::west : ResizeEdge::east;
}

}  // namespace vsi
