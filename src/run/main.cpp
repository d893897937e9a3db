// tsumiki-run: the game on the headless kit, driven by an input script.
#include "run/runner.h"

int main(int argc, char** argv) {
  return tsumiki::RunnerMain(argc, argv);
}
