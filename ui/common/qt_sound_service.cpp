#include "ui/common/qt_sound_service.h"

#include <QApplication>

void QtSoundService::Play(SystemSound)
{
    ++played_;
    QApplication::beep();
}
