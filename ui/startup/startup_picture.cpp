/*
 * Builds fixed-size labels for the program's pictures; both named pictures go through
 * MakePictureLabel.
 */
#include "ui/startup/startup_picture.h"

#include <QLabel>
#include <QPixmap>
#include <QString>

#include "platform/app_dir.h"

QLabel* MakePictureLabel(const char* fileName, QSize size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(size);
    label->setAlignment(Qt::AlignCenter);
    const std::string path = murex::findResource(fileName);
    QPixmap picture;
    // The proportions are kept: a 720 x 80 picture becomes 360 x 40 and sits centred in a 360 x 80
    // label.
    if (!path.empty() && picture.load(QString::fromStdString(path)))
        label->setPixmap(picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return label;
}

QLabel* MakeStartupPicture(QWidget* parent)
{
    return MakePictureLabel("bitmap197.png", QSize(kStartupPictureWidth, kStartupPictureHeight), parent);
}

QLabel* MakeSupportIcon(QWidget* parent)
{
    return MakePictureLabel("icon132.png", QSize(kSupportIconSize, kSupportIconSize), parent);
}
