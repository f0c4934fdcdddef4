// The participants of a meeting as tiles: each with a drawn placeholder picture and the name;
// the own tile shows "video" (a drawn camera picture) while the own camera is on, else the
// name only. Qt widget of the stand-in (the real SDK draws its video here).
#pragma once

#include <QWidget>
#include <string>
#include <vector>

namespace zhumu_standin {

struct Tile {
  std::u16string name;
  bool self = false;
  bool video = false;
};

class TileView : public QWidget {
 public:
  explicit TileView(QWidget* parent) : QWidget(parent) {}
  void SetTiles(std::vector<Tile> tiles);
  const std::vector<Tile>& Tiles() const { return tiles_; }
  bool OwnVideo() const;
  void SetOwnVideo(bool on);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<Tile> tiles_;
};

}  // namespace zhumu_standin
