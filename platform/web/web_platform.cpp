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
  pace_.set_frame_wanted([this] { return canvas_.change_waiting(); });
  canvas_.set_change_listener([this] { pace_.end_slice_soon(); });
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
  canvas_.present_if_due();
  // Last of all: the end sequence it starts throws out of here.
  if (process_.control() != nullptr && page::stop_requested()) process_.control()->close_requested();
}

}  // namespace brelvank::platform
