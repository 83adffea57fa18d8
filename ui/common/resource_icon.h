// The program's own pictures as icons, found where the program looks for its files
// (murex::findResource); the style's stock icon stands in for a picture that is missing, so an item
// never goes without one.
#pragma once

#include <QIcon>
#include <QStyle>

#include <string>

// The picture file as an icon; selectedFile, when given and found, is shown while the item is selected.
QIcon ResourceIcon(const std::string& file, QStyle::StandardPixmap fallback,
                   const std::string& selectedFile = {});
