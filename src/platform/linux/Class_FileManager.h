#pragma once
// Shows a file in the desktop's file manager through the freedesktop file manager interface
// (org.freedesktop.FileManager1.ShowItems on the session bus), asynchronously.

#include "platform/Platform.h"

#include <QObject>

class TFileManager : public QObject, public IFileManager {
  Q_OBJECT
public:
  void ShowItem(const std::string& Path, std::function<void()> Failed) override;
};
