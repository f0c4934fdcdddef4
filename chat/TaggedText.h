// Tagged text, the form a paste is read in: "//" is one "/"; /f["face id"] and /s["image index"]
// are faces of the emoji table, /c["file"] a picture; every other character, and every "/"
// that starts no valid tag, is text. Line feeds are dropped.
#pragma once

#include <functional>
#include <string>

// A face or picture named by a tag.
struct TaggedPicture {
  std::u16string file;  // for a face: its picture in the emoji folder
  int faceId = -1;
  int imageIndex = -1;
};

// Each run of text (before a face or picture, and at the end) goes to `onRun`, each face or
// picture to `onPicture`, in order. A tag is used up even when its picture is missing.
void DecodeTaggedText(const std::u16string& text, const std::function<void(const std::u16string&)>& onRun,
                      const std::function<void(const TaggedPicture&)>& onPicture);
