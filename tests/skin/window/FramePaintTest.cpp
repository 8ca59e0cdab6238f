// The frame's picture on the screen, its region and the skin coming and going.

#include "platform/graphics/ImageCodecs.h"
#include "platform/base/Files.h"
#include "tests/skin/window/FrameFixture.h"

namespace frametest {
namespace {

TEST_F(FrameTest, Shot) {
  NewForm(bsSizeable, 3);
  win::Bitmap shot = backend->Screenshot();
  Bytes png = win::EncodePng(shot);
  WriteFileAtomic(u"/tmp/frame-shot.png", png);
}

}  // namespace
}  // namespace frametest
