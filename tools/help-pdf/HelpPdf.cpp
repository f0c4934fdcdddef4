// Writes the user's help file (a PDF) from its Markdown text at build time:
//   olvex-help-pdf <help.md> <Help.pdf>
// Qt lays the text out and writes the PDF, with the CJK font the program itself draws with.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <help.md> <Help.pdf>\n", argv[0]);
    return 2;
  }
  // Laying text out needs a GUI application, not a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const QString markdown = QString::fromUtf8(in.readAll());

  QTextDocument doc;
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPointSizeF(11);
  doc.setDefaultFont(font);
  doc.setMarkdown(markdown);

  // Written to a temporary file first, so that a failed run leaves no half PDF behind.
  QSaveFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  {
    QPdfWriter pdf(&out);
    pdf.setTitle(doc.toPlainText().section(QLatin1Char('\n'), 0, 0));
    pdf.setCreator(QStringLiteral("Olvex Interact"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    pdf.setResolution(300);
    doc.setPageSize(pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
    doc.print(&pdf);
  }
  if (!out.commit()) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
