/*
 * Gives each question its cancel or no answer at once and leaves output arguments untouched, so a
 * caller is not kept waiting; the exception is unsaved changes, which are discarded. Only messages
 * and that discard print a line on stderr.
 */
#include "gui/platform/unattended_dialogs.h"

#include <cstdio>

namespace mw {

int UnattendedDialogs::selectFile(const FileRequest&, QString&) { return kCancelled; }

bool UnattendedDialogs::prompt(const QString&, const QString&, int, QString&) { return false; }

int UnattendedDialogs::yesNo(const QString&, const QString&) { return 0; }

int UnattendedDialogs::unsavedChanges(const QString& title, const QString& message) {
  // The QByteArray temporaries last until the end of the full expression, so the constData()
  // pointers are valid throughout the call.
  std::fprintf(stderr, "mwbench: %s: %s (not saved: nobody to ask)\n",
               title.toLocal8Bit().constData(), message.toLocal8Bit().constData());
  return kDiscardThem;
}

void UnattendedDialogs::message(const QString& title, const QString& text) {
  // The notice from unsavedChanges() is not counted.
  ++messages_;
  std::fprintf(stderr, "mwbench: %s: %s\n", title.toLocal8Bit().constData(),
               text.toLocal8Bit().constData());
}

int UnattendedDialogs::threeButton(const QString&, const QString&, const QString&, const QString&,
                                   const QString&, int, QString&, const ChoiceNotes&) {
  // Button 3 is the cancel answer; notes.describe is not called.
  return 3;
}

bool UnattendedDialogs::chooseFont(const QString&, const QString&, FontChoice&) { return false; }

bool UnattendedDialogs::chooseFigureSize(const QString&, FigureSize&) { return false; }

bool UnattendedDialogs::confirmPrint(const QString&, QPrinter&) { return false; }
bool UnattendedDialogs::confirmText(const QString&, const QString&, const QString&,
                                    const QString&) {
  return false;
}

}  // namespace mw
