// The save dialog of the text windows: "名前を付けて保存" for text files, asking before it
// overwrites a file. Returns the chosen path (local 8-bit form), or empty when abandoned.
#pragma once

#include <functional>
#include <string>

class QWidget;

// Tests replace the dialog with a function that gives the path.
using TextSaveChooser = std::function<std::string()>;

std::string ChooseTextSaveFile(QWidget* parent, const TextSaveChooser& chooser = {});
