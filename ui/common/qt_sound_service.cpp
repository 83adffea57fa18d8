/*
 * Plays every system sound as the same beep and each wave file through its own QSoundEffect. The
 * effects are kept in a list because destroying one would cut off its sound; finished ones stay
 * there until the next PlayWave call.
 */
#include "ui/common/qt_sound_service.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>

QtSoundService::QtSoundService() = default;
QtSoundService::~QtSoundService() = default;

void QtSoundService::Play(SystemSound)
{
    ++played_;
    QApplication::beep();
}

void QtSoundService::PlayWave(const std::string& path)
{
    // Effects that have finished are let go before a new one starts.
    std::erase_if(playing_, [](const auto& effect) {
        // An effect that is still loading does not play yet, so testing isPlaying alone would drop
        // it before it is heard.
        return !effect->isPlaying() && effect->status() != QSoundEffect::Loading;
    });
    const QString file = QString::fromStdString(path);
    if (path.empty() || !QFileInfo(file).isFile()) return;
    if (QMediaDevices::audioOutputs().isEmpty()) return;
    auto effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl::fromLocalFile(file));
    effect->play();
    ++wavesStarted_;
    playing_.push_back(std::move(effect));
}
