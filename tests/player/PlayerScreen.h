#ifndef TROVIX_PLAYER_SCREEN_H
#define TROVIX_PLAYER_SCREEN_H

// What the X server shows of the player's window (kept apart from the tests: Xlib's
// macros clash with GoogleTest's names).
#include <string>
#include <utility>
#include <vector>

class PlayerScreen {
public:
  PlayerScreen();
  ~PlayerScreen();
  PlayerScreen(const PlayerScreen&) = delete;
  PlayerScreen& operator=(const PlayerScreen&) = delete;

  bool ok() const { return fDisplay != nullptr; }
  // The mapped top-level window whose title begins with `prefix`; 0 when there is none.
  unsigned long find(const std::string& prefix) const;
  std::string title(unsigned long window) const;
  // The window's size, and the screen's; 0 x 0 when it cannot be asked.
  std::pair<int, int> size(unsigned long window) const;
  std::pair<int, int> screenSize() const;
  // The window's pixels from its top left, three bytes each; empty when it cannot be read.
  std::vector<unsigned char> pixels(unsigned long window, int width, int height) const;

protected:
  void* connection() const { return fDisplay; } // the Xlib Display

private:
  void* fDisplay;
};

#endif
