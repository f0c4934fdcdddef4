/*
 * Turns skin XML into a tree of controls in one forward pass of QXmlStreamReader. LoadFile and
 * LoadString make a short-lived Builder, whose Run descends through ReadChildren and ReadControl,
 * which call each other once per nested container. Fonts and class defaults go into the paint
 * manager as they are met, so a Default has no effect on controls read before it. The first error
 * is kept in error_, which the reading loops test and stop on; each level then deletes the
 * controls it still holds, and Run reports the error once.
 */
#include "platform/toolkit/SkinBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <mutex>
#include <set>

#include "platform/toolkit/ContainerUI.h"
#include "platform/toolkit/ControlFactory.h"
#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {
namespace {

std::mutex g_handlerMutex;
// Built on first use, so a handler can be set even while static objects of other source files are
// being initialised. Callers hold g_handlerMutex while they touch the reference.
SkinErrorHandler& handler() {
  static SkinErrorHandler h;
  return h;
}

// Copies the handler under the lock and calls the copy after releasing it, so a handler may itself
// call SetSkinErrorHandler or load a skin without deadlocking. With no handler set the error is
// just not reported.
void Report(const std::u16string& file, const std::u16string& message) {
  SkinErrorHandler h;
  {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    h = handler();
  }
  if (h) h(QtToUtf8(ToQt(file)), QtToUtf8(ToQt(message)));
}

enum class Kind { Text, Color, Rect, Size, Int, Bool, Image };

// The kind depends on the attribute name alone, whatever element it stands on, and the match is
// case-sensitive. A name in none of the sets is Text, which CheckValue lets through, so a new
// attribute goes unchecked until it is added to a set.
Kind KindOf(std::u16string_view name) {
  static const std::set<std::u16string_view> colors = {
      u"bkcolor", u"hotbkcolor", u"pushedbkcolor", u"textcolor", u"bordercolor", u"selectedbkcolor",
      u"selectedtextcolor", u"disabledtextcolor", u"hottextcolor", u"pushedtextcolor", u"forecolor",
      u"itemselectedbkcolor", u"itemhotbkcolor"};
  static const std::set<std::u16string_view> rects = {u"inset", u"padding", u"pos", u"textpadding", u"caption",
                                                      u"sizebox"};
  static const std::set<std::u16string_view> sizes = {u"borderround", u"size", u"mininfo", u"maxinfo",
                                                      u"roundcorner"};
  static const std::set<std::u16string_view> ints = {u"width", u"height", u"minwidth", u"minheight",
                                                     u"maxwidth", u"maxheight", u"childpadding", u"font",
                                                     u"bordersize", u"maxchar", u"maxchars", u"min",
                                                     u"max", u"value", u"selectedid", u"id"};
  static const std::set<std::u16string_view> bools = {u"endellipsis", u"wordbreak", u"readonly", u"vscrollbar",
                                                      u"visible", u"enabled", u"selected", u"float",
                                                      u"password", u"multiline", u"wantreturn", u"mouse",
                                                      u"autoplay", u"hor"};
  static const std::set<std::u16string_view> images = {u"bkimage", u"normalimage", u"hotimage", u"pushedimage",
                                                       u"disabledimage", u"selectedimage", u"selectedhotimage",
                                                       u"foreimage", u"hotforeimage"};
  if (colors.count(name)) return Kind::Color;
  if (rects.count(name)) return Kind::Rect;
  if (sizes.count(name)) return Kind::Size;
  if (ints.count(name)) return Kind::Int;
  if (bools.count(name)) return Kind::Bool;
  if (images.count(name)) return Kind::Image;
  return Kind::Text;
}

// Empty when the value suits the attribute, else what is wrong with it.
std::u16string CheckValue(std::u16string_view name, std::u16string_view value) {
  switch (KindOf(name)) {
    case Kind::Color:
      if (!ParseColor(value)) return u"bad colour";
      break;
    case Kind::Rect:
    case Kind::Size:
      if (!ParseRect(value)) return u"bad rectangle";
      break;
    case Kind::Int:
      if (!ParseInt(value)) return u"bad number";
      break;
    case Kind::Bool:
      // Just these four spellings pass; "True" or "yes" stops the load.
      if (value != u"true" && value != u"false" && value != u"1" && value != u"0") return u"bad boolean";
      break;
    case Kind::Image:
      if (!ParseImageSpec(value)) return u"bad image description";
      break;
    case Kind::Text:
      break;
  }
  return {};
}

// One Builder reads one file: file_, error_ and nextFont_ belong to it, and an included file gets
// a Builder of its own. It holds references to the manager and the creator, so it must not outlive
// the Load call that made it.
class Builder {
 public:
  Builder(CPaintManagerUI& m, const ControlCreator& c, std::u16string folder)
      : manager_(m), creator_(c), folder_(std::move(folder)) {}

  // Handles the first element alone and then leaves the loop: a Window gives its attributes and
  // its one child control, anything else is itself the control. On failure the result has no root,
  // but fonts and defaults read before the error stay in the manager.
  SkinResult Run(const QByteArray& bytes, const std::u16string& name) {
    SkinResult result;
    file_ = name;
    QXmlStreamReader xml(bytes);
    CControlUI* root = nullptr;
    bool sawWindow = false;
    while (!xml.atEnd() && error_.empty()) {
      xml.readNext();
      if (!xml.isStartElement()) continue;
      if (xml.name() == u"Window") {
        sawWindow = true;
        if (!ReadWindow(xml, result.window)) break;
        root = ReadChildren(xml, nullptr, u"Window");
      } else if (!sawWindow) {
        // A fragment without Window (Include files, run-time rows): one control tree.
        root = ReadControl(xml, nullptr);
      }
      break;
    }
    // atEnd() also turns true on broken XML, so the loops simply end and the error is picked up
    // here. A file cut off halfway can already have given a root, which is deleted below.
    if (error_.empty() && xml.hasError()) Fail(xml, ToStd(xml.errorString()));
    if (error_.empty() && root == nullptr) error_ = u"no control in the skin";
    if (!error_.empty()) {
      delete root;
      result.error = file_ + u": " + error_;
      Report(file_, error_);
      return result;
    }
    result.root = root;
    return result;
  }

 private:
  static std::u16string ToStd(const QString& s) { return FromQt(s); }

  void Fail(const QXmlStreamReader& xml, const std::u16string& what) {
    if (!error_.empty()) return;
    error_ = u"line " + ToStd(QString::number(xml.lineNumber())) + u", column " +
             ToStd(QString::number(xml.columnNumber())) + u": " + what;
  }

  // Tests the whole set before the caller applies any of it, so an element is never half
  // configured from a bad list.
  bool CheckAttributes(QXmlStreamReader& xml) {
    for (const auto& a : xml.attributes()) {
      std::u16string n = ToStd(a.name().toString()), v = ToStd(a.value().toString());
      std::u16string fault = CheckValue(n, v);
      if (!fault.empty()) {
        Fail(xml, fault + u" '" + v + u"' for '" + n + u"'");
        return false;
      }
    }
    return true;
  }

  bool ReadWindow(QXmlStreamReader& xml, SkinWindowAttributes& w) {
    if (!CheckAttributes(xml)) return false;
    for (const auto& a : xml.attributes()) {
      std::u16string n = ToStd(a.name().toString()), v = ToStd(a.value().toString());
      if (n == u"size") w.size = ParseSize(v).value_or(SIZE{});
      else if (n == u"caption") w.caption = ParseRect(v).value_or(RECT{});
      else if (n == u"mininfo") w.minInfo = ParseSize(v).value_or(SIZE{});
      else if (n == u"maxinfo") w.maxInfo = ParseSize(v).value_or(SIZE{});
      else if (n == u"roundcorner") w.roundCorner = ParseSize(v).value_or(SIZE{});
      else if (n == u"sizebox") w.sizeBox = ParseRect(v).value_or(RECT{});
      else if (n == u"bkcolor") w.bkColor = ParseColor(v).value_or(0);
    }
    return true;
  }

  void ReadFont(QXmlStreamReader& xml) {
    if (!CheckAttributes(xml)) return;
    FontSpec f;
    int id = -1;
    bool isDefault = false;
    for (const auto& a : xml.attributes()) {
      std::u16string n = ToStd(a.name().toString()), v = ToStd(a.value().toString());
      if (n == u"id") id = ParseInt(v).value_or(-1);
      else if (n == u"name") f.name = v;
      else if (n == u"size") f.size = ParseInt(v).value_or(12);
      else if (n == u"bold") f.bold = ParseBool(v);
      else if (n == u"underline") f.underline = ParseBool(v);
      else if (n == u"italic") f.italic = ParseBool(v);
      else if (n == u"default") isDefault = ParseBool(v);
    }
    // An id left out, or a negative one, takes the number after the last font read here. Fonts
    // with no id, id 5 and no id again become 0, 5 and 6.
    if (id < 0) id = nextFont_;
    nextFont_ = id + 1;
    manager_.SetFont(id, f);
    if (isDefault) manager_.SetDefaultFont(f);
    xml.skipCurrentElement();
  }

  // Reads the elements inside the current one until its end; returns the first control (when
  // `parent` is null) or adds them to `parent`.
  CControlUI* ReadChildren(QXmlStreamReader& xml, CContainerUI* parent, std::u16string_view endName) {
    CControlUI* first = nullptr;
    // Each branch must consume its element up to and including the end tag. Only then is the next
    // end tag seen by this loop the one that closes the current element; a branch that stopped
    // early would end the list too soon.
    while (!xml.atEnd() && error_.empty()) {
      xml.readNext();
      if (xml.isEndElement()) break;
      if (!xml.isStartElement()) continue;
      auto name = xml.name();
      if (name == u"Font") {
        ReadFont(xml);
      } else if (name == u"Default") {
        auto cls = ToStd(xml.attributes().value(QStringLiteral("name")).toString());
        auto value = ToStd(xml.attributes().value(QStringLiteral("value")).toString());
        manager_.SetDefaultAttributeList(cls, value);
        xml.skipCurrentElement();
      } else if (name == u"Image") {
        // Accepted so that a skin with this element still loads; nothing is taken from it.
        xml.skipCurrentElement();
      } else if (name == u"Include") {
        CControlUI* c = ReadInclude(xml);
        if (c == nullptr) break;
        if (!Place(xml, c, parent, first, endName)) break;
      } else {
        CControlUI* c = ReadControl(xml, parent);
        // A null control comes with error_ already set, so leaving the loop leads to the cleanup
        // below.
        if (c == nullptr) break;
        if (!Place(xml, c, parent, first, endName)) break;
      }
    }
    if (!error_.empty()) {
      if (parent == nullptr) delete first;  // children of `parent` go with it
      return nullptr;
    }
    return first;
  }

  // Takes over `c` in every case: the parent gets it, it becomes the root in `first`, or it is
  // deleted as a second root. The caller must not delete it after a false return.
  bool Place(QXmlStreamReader& xml, CControlUI* c, CContainerUI* parent, CControlUI*& first,
             std::u16string_view endName) {
    if (parent != nullptr) {
      parent->Add(c);
      if (first == nullptr) first = c;
      return true;
    }
    if (first != nullptr) {
      delete c;
      Fail(xml, u"more than one root control in " + std::u16string(endName));
      return false;
    }
    first = c;
    return true;
  }

  // Reads the source attribute before skipping the element, because the reader drops the
  // attributes once it moves on. The path is resolved against the folder of the outermost skin,
  // also when the Include stands in a file from a subfolder.
  CControlUI* ReadInclude(QXmlStreamReader& xml) {
    auto source = ToStd(xml.attributes().value(QStringLiteral("source")).toString());
    xml.skipCurrentElement();
    for (auto& ch : source)
      if (ch == u'\\') ch = u'/';
    // Eight levels are allowed; the ninth makes depth_ 9 and fails. This also ends a file that
    // includes itself.
    if (++depth_ > 8) {
      Fail(xml, u"includes nested too deep");
      return nullptr;
    }
    QFile f(ToQt(folder_ + u"/" + source));
    if (!f.open(QIODevice::ReadOnly)) {
      Fail(xml, u"cannot read included skin '" + source + u"'");
      return nullptr;
    }
    Builder inner(manager_, creator_, folder_);
    // The inner Builder goes on counting from here, so splitting a skin into files does not get
    // round either limit.
    inner.depth_ = depth_;
    inner.nesting_ = nesting_;
    SkinResult r = inner.RunInclude(f.readAll(), source);
    --depth_;
    if (!r.ok()) {
      Fail(xml, r.error);
      return nullptr;
    }
    return r.root;
  }

  // Like Run, but without a Report, as the outermost Run sends the whole chain once. The
  // attributes of a Window in an included file are not read; its fonts, defaults and single
  // control are.
  SkinResult RunInclude(const QByteArray& bytes, const std::u16string& name) {
    // An included file reports through the including one.
    SkinResult result;
    file_ = name;
    QXmlStreamReader xml(bytes);
    CControlUI* root = nullptr;
    while (!xml.atEnd() && error_.empty()) {
      xml.readNext();
      if (!xml.isStartElement()) continue;
      if (xml.name() == u"Window") root = ReadChildren(xml, nullptr, u"Window");
      else root = ReadControl(xml, nullptr);
      break;
    }
    if (error_.empty() && xml.hasError()) Fail(xml, ToStd(xml.errorString()));
    if (error_.empty() && root == nullptr) error_ = u"no control";
    if (!error_.empty()) {
      delete root;
      result.error = name + u": " + error_;
      return result;
    }
    result.root = root;
    return result;
  }

  // Returns a control owned by the caller, or null with error_ set. On return the reader stands on
  // the element's end tag, as ReadChildren needs.
  CControlUI* ReadControl(QXmlStreamReader& xml, CContainerUI* parent) {
    (void)parent;
    std::u16string cls = ToStd(xml.name().toString());
    CControlUI* c = CreateControl(cls);
    // The creator is asked only for names the toolkit does not know, so it cannot replace a
    // built-in class.
    if (c == nullptr && creator_) c = creator_(cls);
    if (c == nullptr) {
      Fail(xml, u"unknown control '" + cls + u"'");
      return nullptr;
    }
    if (!CheckAttributes(xml)) {
      delete c;
      return nullptr;
    }
    // Defaults go first so that the element's own attributes, set after them, win. Both are
    // applied before the children are read, so a SetAttribute cannot count on children being
    // there.
    if (const std::u16string* defaults = manager_.GetDefaultAttributeList(cls)) c->ApplyAttributeList(*defaults);
    for (const auto& a : xml.attributes()) c->SetAttribute(ToStd(a.name().toString()), ToStd(a.value().toString()));
    if (auto* box = dynamic_cast<CContainerUI*>(c)) {
      // Reading recurses once per level: a bound keeps a hostile file from exhausting the stack.
      if (++nesting_ > kMaxNesting) Fail(xml, u"controls nested too deep");
      else ReadChildren(xml, box, cls);
      --nesting_;
    } else {
      // Leaf controls may not hold controls.
      while (!xml.atEnd() && error_.empty()) {
        xml.readNext();
        if (xml.isEndElement()) break;
        // Text and comments inside a leaf are passed over; a nested element is an error.
        if (xml.isStartElement()) Fail(xml, u"'" + cls + u"' cannot hold '" + ToStd(xml.name().toString()) + u"'");
      }
    }
    if (!error_.empty()) {
      delete c;
      return nullptr;
    }
    return c;
  }

  CPaintManagerUI& manager_;
  const ControlCreator& creator_;
  std::u16string folder_;
  std::u16string file_;
  std::u16string error_;
  int nextFont_ = 0;
  int depth_ = 0;    // Include levels
  int nesting_ = 0;  // container levels, across includes
  static constexpr int kMaxNesting = 256;
};

// Expects forward slashes. "skins/main.xml" gives "skins" and "main.xml" gives "."; "/main.xml"
// gives an empty folder, which still works in ReadInclude, where "/" is put before the source.
std::u16string FolderOf(const std::u16string& path) {
  size_t slash = path.find_last_of(u'/');
  return slash == std::u16string::npos ? std::u16string(u".") : path.substr(0, slash);
}

}  // namespace

SkinResult SkinBuilder::LoadFile(const std::u16string& path, CPaintManagerUI& manager, const ControlCreator& creator) {
  std::u16string p = path;
  for (auto& c : p)
    if (c == u'\\') c = u'/';
  QFile f(ToQt(p));
  if (!f.open(QIODevice::ReadOnly)) {
    SkinResult r;
    r.error = p + u": cannot read the skin file";
    Report(p, u"cannot read the skin file");
    return r;
  }
  // Only the first skin file sets the manager's folder. Includes use this file's own folder
  // regardless, which is why the Builder gets it separately.
  if (manager.GetSkinFolder().empty()) manager.SetSkinFolder(FolderOf(p));
  Builder b(manager, creator, FolderOf(p));
  return b.Run(f.readAll(), p);
}

// Leaves the manager's skin folder as it is; `folder` serves the Include elements alone.
SkinResult SkinBuilder::LoadString(std::u16string_view xml, const std::u16string& folder, CPaintManagerUI& manager,
                                   const ControlCreator& creator, const std::u16string& nameForErrors) {
  Builder b(manager, creator, folder);
  return b.Run(ToQt(xml).toUtf8(), nameForErrors);
}

// Replaces the earlier handler; an empty one turns reporting off. A Report already running on
// another thread may still call the old handler, since it works on a copy.
void SetSkinErrorHandler(SkinErrorHandler h) {
  std::lock_guard<std::mutex> lock(g_handlerMutex);
  handler() = std::move(h);
}

}  // namespace platform
