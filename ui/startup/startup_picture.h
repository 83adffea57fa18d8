// The picture across the top of the login dialog and of the wizard's welcome page, and the support
// icon of its last page: our own pictures beside the program. A missing picture leaves its area
// empty at the size the picture has.
#pragma once

#include <QSize>

class QLabel;
class QWidget;

inline constexpr int kStartupPictureWidth = 360;
inline constexpr int kStartupPictureHeight = 80;
inline constexpr int kSupportIconSize = 32;

// A label of the given size holding one of the program's pictures (findResource), scaled to fit.
QLabel* MakePictureLabel(const char* fileName, QSize size, QWidget* parent);
// A label holding bitmap197.png at kStartupPictureWidth x kStartupPictureHeight.
QLabel* MakeStartupPicture(QWidget* parent);
// A label holding icon132.png at kSupportIconSize square.
QLabel* MakeSupportIcon(QWidget* parent);
