// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/x_server_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace brelvank::bench {

namespace {

// Finds a viewable window by walking the X window tree depth first, and reads the server's screen
// from a window-dump file mapped into memory. The search compares a window's stored name with the
// title exactly and goes down a limited number of levels. The framebuffer's constructor checks the
// header once; later pixel reads rely on the sizes it kept and on a mapping that lasts as long as
// the object.
bool titled(Display* display, Window window, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
  const bool same = title == name;
  XFree(name);
  return same;
}

// depth is the number of further levels allowed: 0 looks at the parent's children alone. A child
// with the title that is not viewable is still searched below, and a failed query counts as
// nothing found.
Window find(Display* display, Window parent, const std::string& title, int depth) {
  Window root_return = 0;
  Window parent_return = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, parent, &root_return, &parent_return, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes{};
    if (titled(display, children[i], title) && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      found = children[i];
    } else if (depth > 0) {
      found = find(display, children[i], title, depth - 1);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Xlib's default handler ends the process; returning lets the failed call hand its failure status
// back to the code above.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

std::uint32_t big_endian(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

Window find_titled_window(Display* display, const std::string& title) {
  // Depth 2 reaches three levels below the root.
  return find(display, DefaultRootWindow(display), title, 2);
}

void ignore_x_errors() { XSetErrorHandler(ignore_errors); }

XvfbFramebuffer::XvfbFramebuffer(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("no framebuffer at " + path);
  struct stat status {};
  // The last header field read below ends at byte 80, so this minimum covers them all.
  if (::fstat(fd, &status) != 0 || status.st_size < 100) {
    ::close(fd);
    throw std::runtime_error("no framebuffer at " + path);
  }
  size_ = static_cast<std::size_t>(status.st_size);
  // The mapping outlives the descriptor, which can be closed at once.
  void* map = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) throw std::runtime_error("cannot map the framebuffer " + path);
  map_ = map;
  // The window-dump header: big-endian 32-bit fields, then the colour map
  // (12 bytes an entry), then the pixels.
  const auto* base = static_cast<const std::uint8_t*>(map);
  const std::uint32_t header_size = big_endian(base);
  width_ = big_endian(base + 4 * 4);
  height_ = big_endian(base + 5 * 4);
  const std::uint32_t bits_per_pixel = big_endian(base + 11 * 4);
  bytes_per_line_ = big_endian(base + 12 * 4);
  const std::uint32_t colours = big_endian(base + 19 * 4);
  // A 160-byte header with 256 colours puts the pixels at 160 + 256 x 12 = 3232.
  const std::size_t pixels_at = header_size + static_cast<std::size_t>(colours) * 12;
  // The destructor does not run when a constructor throws, so the mapping is released here by
  // hand.
  if (bits_per_pixel != 32 || pixels_at + static_cast<std::size_t>(bytes_per_line_) * height_ > size_) {
    ::munmap(const_cast<void*>(map_), size_);
    throw std::runtime_error("the framebuffer " + path + " is not 32 bits a pixel");
  }
  pixels_ = base + pixels_at;
}

XvfbFramebuffer::~XvfbFramebuffer() { ::munmap(const_cast<void*>(map_), size_); }

std::uint32_t XvfbFramebuffer::pixel(int x, int y) const {
  if (x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= width_ || static_cast<std::uint32_t>(y) >= height_)
    return 0;
  // Volatile: the X server writes the mapped pixels while they are read.
  const auto* row = reinterpret_cast<const volatile std::uint32_t*>(pixels_ + static_cast<std::size_t>(y) *
                                                                                  bytes_per_line_);
  return row[x] & 0xFFFFFF;
}

// Takes every 16th pixel of every 16th row, 40 x 30 = 1200 reads on a 640x480 screen; a change
// that falls between them goes unseen. Multiplying after each XOR makes the order of the colours
// count.
std::uint64_t XvfbFramebuffer::sparse_digest() const {
  std::uint64_t hash = 1469598103934665603ULL;
  for (std::uint32_t y = 0; y < height_; y += 16)
    for (std::uint32_t x = 0; x < width_; x += 16)
      hash = (hash ^ pixel(static_cast<int>(x), static_cast<int>(y))) * 1099511628211ULL;
  return hash;
}

}  // namespace brelvank::bench
