/*
 * Keeps pictures inside a text document as single object replacement characters whose character
 * format carries their data, so there is no separate list to hold in step with the text.
 * ObjectFormat writes such a format; ObjectAt finds it again, and DataOf, ClassOf and
 * BelowBaseline read it. The document layout calls a handler shared by the editors, which reads
 * the same format and asks ObjectPictures for natural sizes and drawing. Copying walks the
 * characters to build plain and tagged text, while pasting goes to a callback or is inserted
 * plain.
 */
#include "platform/toolkit/internal/RichTextEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>

#include <cstring>

#include "platform/toolkit/internal/ObjectPictures.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {
namespace {

// ObjectFormat stamps this type, the constructor registers the handler under it and ObjectAt tests
// for it; the three must agree, or objects are neither drawn nor found.
constexpr int kObjectType = QTextFormat::UserObject + 1;
enum ObjectProperty {
  kClassId = QTextFormat::UserProperty + 1,
  kFile,
  kFaceId,
  kFaceIndex,
  kWidth,
  kHeight,
  kColor,
  kBelowBaseline,
};

QWidget* ViewportOf(const QTextDocument* doc) {
  for (QObject* p = doc->parent(); p != nullptr; p = p->parent())
    if (auto* edit = qobject_cast<QTextEdit*>(p)) return edit->viewport();
  return nullptr;
}

// Lays out and draws the object characters from their formats. The toolkit is built without
// moc, so the interface cast that the document layout makes is answered by hand.
class ObjectHandler : public QObject, public QTextObjectInterface {
 public:
  // qobject_cast to an interface passes that interface's id string here. The interface is the
  // second base and has its own address, so the cast has to happen before the result becomes a
  // void pointer.
  void* qt_metacast(const char* name) override {
    if (name != nullptr && std::strcmp(name, qobject_interface_iid<QTextObjectInterface*>()) == 0)
      return static_cast<QTextObjectInterface*>(this);
    return QObject::qt_metacast(name);
  }

  QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
    const RichEditObjectData d = RichTextEditor::DataOf(format.toCharFormat());
    int w = d.size.cx;
    int h = d.size.cy;
    if (w <= 0 || h <= 0) {
      const QSize natural = ObjectPictures::Instance().NaturalSize(ToQt(d.file));
      if (natural.isEmpty()) {
        const int side = h > 0 ? h : (w > 0 ? w : 24);
        return QSizeF(side, side);
      }
      if (w <= 0 && h <= 0) return QSizeF(natural);
      // One side is missing: take it from the picture's proportions, multiplying before the
      // integer division. A 200 by 100 picture with height 50 gets width 50 * 200 / 100 = 100; a
      // result of 0 is raised to 1.
      if (w <= 0) w = qMax(1, h * natural.width() / natural.height());
      else h = qMax(1, w * natural.height() / natural.width());
    }
    return QSizeF(w, h);
  }

  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int, const QTextFormat& format) override {
    const RichEditObjectData d = RichTextEditor::DataOf(format.toCharFormat());
    ObjectPictures::Instance().Draw(*painter, rect, ToQt(d.file), ViewportOf(doc));
  }
};

ObjectHandler* Handler() {
  static ObjectHandler* h = new ObjectHandler();  // shared by every editor; lives with the process
  return h;
}

QString EscapedRun(const QString& run) {
  QString out = run;
  out.replace(QLatin1Char('/'), QStringLiteral("//"));
  return out;
}

}  // namespace

RichTextEditor::RichTextEditor(QWidget* parent) : QTextEdit(parent) {
  document()->documentLayout()->registerHandler(kObjectType, Handler());
  // A block's shaped glyphs are kept from one paint to the next: a face's frame repaints its
  // line many times a second, and shaping the text again each time is most of that paint.
  KeepGlyphs(0, document()->characterCount());
  connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) { KeepGlyphs(from, added); });
  setAcceptDrops(false);
  viewport()->setAcceptDrops(false);
}

void RichTextEditor::KeepGlyphs(int from, int length) {
  // Invalid when the range ends past the text, as in the constructor's call with characterCount();
  // the loop then never meets it and runs on to the document's last block.
  const QTextBlock last = document()->findBlock(from + length);
  for (QTextBlock b = document()->findBlock(from); b.isValid(); b = b.next()) {
    if (b.layout() != nullptr) b.layout()->setCacheEnabled(true);
    if (b == last) break;
  }
}

// The viewport still exists here but is gone once QTextEdit's destructor has run, so its pointer
// has to be withdrawn now.
RichTextEditor::~RichTextEditor() { ObjectPictures::Instance().Forget(viewport()); }

void RichTextEditor::SetSingleLine(bool on) {
  singleLine_ = on;
  setLineWrapMode(on ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
  setWordWrapMode(on ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
  setTabChangesFocus(on);
  if (on) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  CenterSingleLine();
}

void RichTextEditor::CenterSingleLine() {
  int top = 0;
  if (singleLine_) {
    const int line = QFontMetrics(font()).height();
    // A widget 30 high with a 16 high line gets a top margin of (30 - 16) / 2 = 7. height() is the
    // whole widget's and does not change with the margin, so a resize set off by the margin
    // arrives at the same value.
    top = qMax(0, (height() - line) / 2);
  }
  setViewportMargins(0, top, 0, 0);
}

void RichTextEditor::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  CenterSingleLine();
}

void RichTextEditor::changeEvent(QEvent* event) {
  QTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) CenterSingleLine();
}

void RichTextEditor::paintEvent(QPaintEvent* event) {
  // Has to come first: the base paint reaches drawObject, which draws for this same viewport.
  ObjectPictures::Instance().BeginPaint(viewport(), event->rect());
  QTextEdit::paintEvent(event);
}

void RichTextEditor::InsertPlain(const QString& text) {
  QString t = text;
  // Leaves one break per CR LF pair, so "a\r\nb" becomes "a b" in a single line.
  t.remove(QLatin1Char('\r'));
  t.remove(QChar::ObjectReplacementCharacter);  // an object is never made from bare text
  if (singleLine_) t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  // insertText replaces the selection, so text that filters down to nothing must stop here or it
  // would delete what is selected.
  if (t.isEmpty()) return;
  textCursor().insertText(t);
  ensureCursorVisible();
}

QTextCharFormat RichTextEditor::ObjectFormat(const std::string& classId, const RichEditObjectData& data,
                                             bool belowBaseline) {
  QTextCharFormat f;
  f.setObjectType(kObjectType);
  f.setProperty(kClassId, QString::fromStdString(classId));
  f.setProperty(kFile, ToQt(data.file));
  f.setProperty(kFaceId, data.faceId);
  f.setProperty(kFaceIndex, data.faceIndex);
  f.setProperty(kWidth, data.size.cx);
  f.setProperty(kHeight, data.size.cy);
  f.setProperty(kColor, static_cast<uint>(data.color));
  f.setProperty(kBelowBaseline, belowBaseline);
  // Below the baseline: the picture's foot on the line's descent, not on the baseline.
  f.setVerticalAlignment(belowBaseline ? QTextCharFormat::AlignBottom : QTextCharFormat::AlignBaseline);
  return f;
}

bool RichTextEditor::ObjectAt(int pos, QTextCharFormat* format) const {
  // characterCount() includes the closing paragraph separator: "ab" counts 3, so positions 0 and 1
  // can hold an object.
  if (pos < 0 || pos >= document()->characterCount() - 1) return false;
  if (document()->characterAt(pos) != QChar::ObjectReplacementCharacter) return false;
  // The fragment's format (a cursor's would drop the object type).
  const QTextBlock block = document()->findBlock(pos);
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment frag = it.fragment();
    // Neighbouring objects with equal formats can share one fragment, so test the range rather
    // than its start.
    if (pos >= frag.position() && pos < frag.position() + frag.length()) {
      const QTextCharFormat f = frag.charFormat();
      if (f.objectType() != kObjectType) return false;
      if (format != nullptr) *format = f;
      return true;
    }
  }
  return false;
}

RichEditObjectData RichTextEditor::DataOf(const QTextCharFormat& f) {
  RichEditObjectData d;
  d.file = FromQt(f.property(kFile).toString());
  // An absent property would convert to 0, which TaggedText takes for a real face id; -1 says
  // there is none.
  d.faceId = f.property(kFaceId).isValid() ? f.property(kFaceId).toInt() : -1;
  d.faceIndex = f.property(kFaceIndex).isValid() ? f.property(kFaceIndex).toInt() : -1;
  d.size = SIZE{f.property(kWidth).toInt(), f.property(kHeight).toInt()};
  d.color = f.property(kColor).isValid() ? f.property(kColor).toUInt() : 0xFFFFFFu;
  return d;
}

std::string RichTextEditor::ClassOf(const QTextCharFormat& f) { return f.property(kClassId).toString().toStdString(); }

bool RichTextEditor::BelowBaseline(const QTextCharFormat& f) { return f.property(kBelowBaseline).toBool(); }

QString RichTextEditor::PlainText(int from, int to) const {
  QTextCursor c(document());
  c.setPosition(qBound(0, from, document()->characterCount() - 1));
  c.setPosition(qBound(0, to, document()->characterCount() - 1), QTextCursor::KeepAnchor);
  QString t = c.selectedText();
  t.remove(QChar::ObjectReplacementCharacter);
  t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  t.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return t;
}

QString RichTextEditor::TaggedText(int from, int to) const {
  const int last = document()->characterCount() - 1;
  from = qBound(0, from, last);
  to = qBound(0, to, last);
  QString out;
  // Start of the text not yet written. With a/b, a face of id 5 and then c, the object at position
  // 3 flushes 0 to 3 as a//b, adds its tag and moves this to 4; the last append adds c, giving
  // a//b/f["5"]c.
  int runStart = from;
  for (int pos = from; pos < to; ++pos) {
    QTextCharFormat f;
    if (!ObjectAt(pos, &f)) continue;
    out += EscapedRun(PlainText(runStart, pos));
    const RichEditObjectData d = DataOf(f);
    if (d.faceId >= 0) out += QStringLiteral("/f[\"%1\"]").arg(d.faceId);
    else out += QStringLiteral("/c[\"") + ToQt(d.file) + QStringLiteral("\"]");
    runStart = pos + 1;
  }
  out += EscapedRun(PlainText(runStart, to));
  return out;
}

int RichTextEditor::ObjectCount(int from, int to) const {
  int n = 0;
  for (int pos = qMax(0, from); pos < to; ++pos)
    if (ObjectAt(pos, nullptr)) ++n;
  return n;
}

QMimeData* RichTextEditor::createMimeDataFromSelection() const {
  const QTextCursor c = textCursor();
  auto* mime = new QMimeData();
  mime->setText(PlainText(c.selectionStart(), c.selectionEnd()));
  // Without an object the tagged form is left out, and a paste then uses the plain text for both
  // callback arguments.
  if (ObjectCount(c.selectionStart(), c.selectionEnd()) > 0)
    mime->setData(QLatin1String(kTaggedTextMime), TaggedText(c.selectionStart(), c.selectionEnd()).toUtf8());
  return mime;
}

bool RichTextEditor::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && (source->hasText() || source->hasFormat(QLatin1String(kTaggedTextMime)));
}

void RichTextEditor::insertFromMimeData(const QMimeData* source) {
  // Tested ahead of the callback, so a read-only editor does not report a paste either.
  if (source == nullptr || isReadOnly()) return;
  const QString plain = source->text();
  const QString tagged = source->hasFormat(QLatin1String(kTaggedTextMime))
                             ? QString::fromUtf8(source->data(QLatin1String(kTaggedTextMime)))
                             : plain;
  if (onPaste) onPaste(tagged, plain);
  else InsertPlain(plain);
}

}  // namespace platform
