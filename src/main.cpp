// tsumiki: the game in a window. Without arguments it runs the game folder it is started in.
#include "player/player.h"

int main(int argc, char** argv) {
  return tsumiki::PlayerMain(argc, argv);
}
