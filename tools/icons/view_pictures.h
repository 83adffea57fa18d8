// The pictures of the main view and its windows: the view's tiled picture (162), the compose
// toolbar's strip (167), the folders and users of the recipient tree and the peer list (136, 138,
// 144, 211; each pair: picture, picture while selected), the peer list's refused and busy peers
// (212, 142, 215, 213), the recipient list's user (179) and the message window's toolbar strip (168).
#pragma once

#include <string>

// Writes every picture into dir; false when one could not be written.
bool SaveViewPictures(const std::string& dir);
