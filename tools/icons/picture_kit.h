// What the icon and view picture drawers share: drawing a picture, a strip of them, and saving one.
#pragma once

#include <QImage>
#include <QPainter>

#include <functional>
#include <string>
#include <vector>

using Draw = std::function<void(QPainter&)>;

// An image of w x h logical units drawn by draw on a transparent background.
QImage Picture(int w, int h, const Draw& draw, double scale = 1.0);
// The pictures drawn by images side by side, each w x h.
QImage Strip(const std::vector<Draw>& images, int w, int h);
// Saves image as the PNG file dir/name; says so on stderr where it cannot.
bool Save(const QImage& image, const std::string& dir, const char* name);
