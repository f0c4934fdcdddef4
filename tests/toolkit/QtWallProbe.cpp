// Compiled against each of the system's own libraries by check_qt_wall.sh, where it must fail:
// those libraries do not hand Qt's include folders to their users. Against the toolkit's Qt
// target it compiles, which shows that the failure is the wall and not this file.
#include <QWidget>

int QtWallProbe() { return static_cast<int>(sizeof(QWidget)); }
