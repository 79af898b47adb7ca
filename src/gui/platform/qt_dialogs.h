// The program's real dialogs: modal Qt dialogs over a parent window.
#pragma once

#include "gui/platform/dialogs.h"

namespace mw {

class QtDialogs : public Dialogs {
 public:
  // parent: the window the dialogs are centred on and modal to (may be null).
  explicit QtDialogs(QWidget* parent = nullptr);

  // Open (1) an existing file, or for saving a name that exists (1) or not yet (2); 0 when
  // cancelled, path unchanged then. The type list "*.cat; *.mrg" gives one name filter per
  // pattern, the pattern is preselected, and startPath may name a folder or a file.
  int selectFile(const FileRequest& req, QString& path) override;
  // maxLength of 0 or less: no limit.
  bool prompt(const QString& title, const QString& message, int maxLength,
              QString& buffer) override;
  int yesNo(const QString& title, const QString& message) override;
  // Save, Don't Save and Cancel; Escape or closing the window cancels.
  int unsavedChanges(const QString& title, const QString& message) override;
  void message(const QString& title, const QString& text) override;
  // Button 1 is the default; Escape or closing the window answers 3.
  int threeButton(const QString& title, const QString& message, const QString& b1,
                  const QString& b2, const QString& b3, int maxLength, QString& text,
                  const ChoiceNotes& notes = {}) override;
  // Family, size (4..60 points), bold and colour in one dialog, with sample shown in the
  // current choice.
  bool chooseFont(const QString& title, const QString& sample, FontChoice& font) override;
  // Three number fields limited to what a figure may be (kFigureMinSide .. kFigureMaxSide
  // pixels, kFigureMinDpi .. kFigureMaxDpi dpi) and the size on paper they give.
  bool chooseFigureSize(const QString& title, FigureSize& size) override;
  // The system's print dialog.
  bool confirmPrint(const QString& title, QPrinter& printer) override;
  bool confirmText(const QString& title, const QString& message, const QString& text,
                   const QString& accept) override;

  // Name filters for a file request: each pattern of the type list, the default pattern
  // first when the list lacks it, and "All files (*)" last. Exposed for tests.
  static QStringList nameFilters(const FileRequest& req);

  static constexpr int kMinFontSize = 4, kMaxFontSize = 60;
  // The smallest width of a prompt, in average characters of its font: room for a path or
  // a long answer, and for a title bar that shows its title.
  static constexpr int kPromptMinChars = 64;
};

}  // namespace mw
