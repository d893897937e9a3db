/*
 * Hands the arguments and standard streams to CheckMain, returning its code.
 */
#include <iostream>

#include "content_check.h"

int main(int argc, char** argv) {
  return tsumiki::check::CheckMain(argc, argv, std::cout, std::cerr);
}
