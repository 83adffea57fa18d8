// The pictures of the main view and the compose dialog: the view's tiled picture (162), the
// compose toolbar's strip (167), the recipient tree's folders and users (136, 138, 144, 211) and
// the recipient list's user (179).
#pragma once

#include <string>

// Writes every picture into dir; false when one could not be written.
bool SaveViewPictures(const std::string& dir);
