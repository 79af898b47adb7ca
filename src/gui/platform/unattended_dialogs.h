// Dialogs for a run without a user (the program's --screenshot): a message goes to standard
// error, every question is cancelled. Nothing waits.
#pragma once

#include "gui/platform/dialogs.h"

namespace mw {

class UnattendedDialogs : public Dialogs {
 public:
  int selectFile(const FileRequest& req, QString& path) override;
  bool prompt(const QString& title, const QString& message, int maxLength,
              QString& buffer) override;
  int yesNo(const QString& title, const QString& message) override;
  // Nobody is there to save or to go back: the changes are dropped (and said on stderr), so
  // an unattended run always ends.
  int unsavedChanges(const QString& title, const QString& message) override;
  void message(const QString& title, const QString& text) override;
  int threeButton(const QString& title, const QString& message, const QString& b1,
                  const QString& b2, const QString& b3, int maxLength, QString& text,
                  const ChoiceNotes& notes = {}) override;
  bool chooseFont(const QString& title, const QString& sample, FontChoice& font) override;
  bool chooseFigureSize(const QString& title, FigureSize& size) override;
  bool confirmPrint(const QString& title, QPrinter& printer) override;
  bool confirmText(const QString& title, const QString& message, const QString& text,
                   const QString& accept) override;
  // Messages written so far.
  int messages() const { return messages_; }

 private:
  int messages_ = 0;
};

}  // namespace mw
