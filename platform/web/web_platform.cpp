// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_platform.h"

#include "platform/web/page_bridge.h"

namespace brelvank::platform {

namespace {
// What the page sends when it loses focus: keys held then are let go.
constexpr std::string_view focus_lost = "blur";
}  // namespace

WebPlatform::WebPlatform() {
  pace_.set_slack_work([this] { serve(); });
  // The picture is shown at the pace's moments only, at most once per frame.
  pace_.set_show([this] {
    if (!canvas_.change_waiting()) return WebPace::Shown::nothing_changed;
    if (!page::frame_passed()) return WebPace::Shown::no_frame_yet;
    canvas_.present_if_due();
    return WebPace::Shown::presented;
  });
  canvas_.set_change_listener([this] { pace_.picture_changed(); });
}

void WebPlatform::serve() {
  page::KeyEvent event;
  while (page::take_key_event(event)) {
    if (event.code == focus_lost) {
      keys_.release_held_keys();
    } else {
      // A repeat is one more press, as the keyboard's typematic sends it.
      keys_.deliver(web_key(event.code), event.pressed);
    }
  }
  // A key the program will read: what it does then needs no pace.
  if (keyboard_.key_for_the_program()) pace_.key_waiting();
  // With no change waiting, a new size of the canvas's box is drawn at once.
  if (!canvas_.change_waiting()) canvas_.present_if_due();
  // Last of all: the end sequence it starts throws out of here.
  if (process_.control() != nullptr && page::stop_requested()) process_.control()->close_requested();
}

}  // namespace brelvank::platform
