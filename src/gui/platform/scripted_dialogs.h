// Dialogs for tests: every answer is queued in advance, every question is logged. A question
// with no answer queued is recorded in `unexpected` and answered with a cancel, so a test can
// fail on it (check unexpectedCount() and allAnswered()).
#pragma once

#include <deque>
#include <vector>

#include "gui/platform/dialogs.h"

namespace mw {

class ScriptedDialogs : public Dialogs {
 public:
  struct Asked {
    // "file", "prompt", "yesNo", "unsaved", "message", "threeButton", "font", "figureSize",
    // "print", "confirmText"
    QString kind;
    QString title, message;
    FileRequest file;     // kind "file": the whole request (title also in `title`)
    int maxLength = 0;    // kinds "prompt" and "threeButton"
    QStringList buttons;  // kind "threeButton"
    QStringList tips;     // kind "threeButton": the buttons' tooltips
    QString note;         // kind "threeButton": the line under the choice for the answer given
    QString sample;       // kind "font"
    FigureSize figure;    // kind "figureSize": the presets offered
    QString text;         // kind "confirmText": the text shown below the message
    // The window the question would be shown over, and whether it was on the screen then.
    QWidget* parent = nullptr;
    bool parentShown = false;
  };
  struct Message {
    QString title, text;
  };

  // result 0, 1 or 2; path is stored only for 1 and 2.
  void queueFile(int result, const QString& path);
  // ok false is a cancel. The answer is cut to the prompt's maximum length, as a text field
  // would do.
  void queuePrompt(bool ok, const QString& answer);
  // 1 yes, 0 no.
  void queueYesNo(int answer);
  // Dialogs::kSaveThem, kDiscardThem or kKeepOpen.
  void queueUnsavedChanges(int answer);
  // button 1..3; text is stored for buttons 1 and 2 (cut to the maximum length).
  void queueThreeButton(int button, const QString& text);
  void queueFont(bool ok, const FontChoice& font);
  // ok false is a cancel; the size is handed over as given (the fields' limits are not applied,
  // so a test can give what a caller must refuse).
  void queueFigureSize(bool ok, const FigureSize& size);
  // ok false is a cancel; on ok the printer is pointed at pdfPath (a PDF file).
  void queuePrint(bool ok, const QString& pdfPath);
  // true: the accept button of confirmText, false: no.
  void queueConfirmText(bool accept);

  int selectFile(const FileRequest& req, QString& path) override;
  bool prompt(const QString& title, const QString& message, int maxLength,
              QString& buffer) override;
  int yesNo(const QString& title, const QString& message) override;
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

  // No queued answer is left over.
  bool allAnswered() const;
  // Questions that found no (valid) answer queued.
  int unexpectedCount() const { return static_cast<int>(unexpected.size()); }

  std::vector<Asked> log;         // every call, in order, messages included
  std::vector<Message> messages;  // message() calls
  std::vector<Asked> unexpected;  // calls answered with a cancel for want of a queued answer

 private:
  struct FileAnswer {
    int result;
    QString path;
  };
  struct PromptAnswer {
    bool ok;
    QString answer;
  };
  struct ButtonAnswer {
    int button;
    QString text;
  };
  struct FontAnswer {
    bool ok;
    FontChoice font;
  };
  struct FigureAnswer {
    bool ok;
    FigureSize size;
  };
  struct PrintAnswer {
    bool ok;
    QString pdfPath;
  };

  void miss(const Asked& asked, const char* why);

  std::deque<FileAnswer> files_;
  std::deque<PromptAnswer> prompts_;
  std::deque<int> yesNos_;
  std::deque<int> unsaved_;
  std::deque<ButtonAnswer> buttons_;
  std::deque<FontAnswer> fonts_;
  std::deque<FigureAnswer> figures_;
  std::deque<PrintAnswer> prints_;
  std::deque<bool> confirms_;
};

}  // namespace mw
