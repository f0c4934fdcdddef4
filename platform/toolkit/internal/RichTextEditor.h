// The text-document editor hosted by every rich edit but a password field (toolkit-internal):
// single-line (no wrap, one line, Enter never breaks it) or multi-line; objects inline as one
// object character each, drawn from the data in its character format; copy and cut give the
// selection as plain text and as tagged text; a paste or drop goes to `onPaste` instead of into
// the text.
#pragma once

#include <QMimeData>
#include <QTextCharFormat>
#include <QTextEdit>

#include <functional>
#include <string>

#include "platform/toolkit/RichEditOle.h"

namespace platform {

// The clipboard format of tagged text: "/" doubled, a face as /f["id"], a picture as /c["file"].
inline constexpr const char* kTaggedTextMime = "application/x-olvex-tagged-text";

class RichTextEditor : public QTextEdit {
 public:
  explicit RichTextEditor(QWidget* parent);
  ~RichTextEditor() override;

  void SetSingleLine(bool on);
  bool IsSingleLine() const { return singleLine_; }

  // A paste or drop: the tagged text (the plain text when the source holds none) and the plain
  // text. Unset: the plain text is inserted.
  std::function<void(const QString& tagged, const QString& plain)> onPaste;
  // Inserts plain text at the caret as a paste would (a single line keeps one line).
  void InsertPlain(const QString& text);

  // Objects: the format of an object character, and reading one back.
  static QTextCharFormat ObjectFormat(const std::string& classId, const RichEditObjectData& data, bool belowBaseline);
  // True when the character at `pos` is an object; its format then goes to `format`.
  bool ObjectAt(int pos, QTextCharFormat* format) const;
  static RichEditObjectData DataOf(const QTextCharFormat& format);
  static std::string ClassOf(const QTextCharFormat& format);
  static bool BelowBaseline(const QTextCharFormat& format);
  // [from, to) as the clipboard gets it.
  QString PlainText(int from, int to) const;
  QString TaggedText(int from, int to) const;
  int ObjectCount(int from, int to) const;

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void paintEvent(QPaintEvent* event) override;
  // Keeps the shaped text of the blocks that [from, from + length) touches.
  void KeepGlyphs(int from, int length);
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CenterSingleLine();
  bool singleLine_ = false;
};

}  // namespace platform
