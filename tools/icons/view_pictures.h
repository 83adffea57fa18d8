// The pictures of the main view and its windows: the view's tiled picture (162), the compose
// toolbar's strip (167), the folders and users of the recipient tree and the peer list (136, 138,
// 144, 211; each pair: picture, picture while selected), the peer list's refused and busy peers
// (212, 142, 215, 213), the recipient list's user (179), the message window's toolbar strip (168), the
// box tree's computer and boxes (181, 182 selected; 184, 183 selected) and the message list's box
// pictures (140 received, also at 32 x 32 as icon140-large; 141 sent; 190 trash; 193 drafts).
#pragma once

#include <string>

// Writes every picture into dir; false when one could not be written.
bool SaveViewPictures(const std::string& dir);
