// Writes pictures as uncompressed bitmap files with the 40-byte information header, rows bottom-up:
// 24 bits a pixel, or 8 bits a pixel with a colour table for indexed pictures.
#pragma once

#include <QImage>
#include <QString>

bool WriteBmp(const QImage& image, const QString& path);
