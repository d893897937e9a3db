# Read by ctest once the test programs have listed their tests (tsumiki_test_programs, and each
# program's <program>_TESTS). ctest starts the tests of highest COST first. The tests below play
# whole battles, replay the sample game many times or read gigabytes; under the sanitizers each
# takes minutes. A clone ctest has never run has no times of its own, and it would start them in
# the order of the programs, the sample game's last: one of them started near the end keeps the
# run going on one core while the others idle. A test left out here costs nothing extra, it is
# only started in its place.

# Minutes under the sanitizers.
set(tsumiki_long_tests
  "^AllEighteen/SampleBattle\\."
  "^SampleInEnglish\\.(WithNoLanguage|TheBattleMessages)"
  "^SampleGame\\."
  "^ScreenshotScripts\\."
  "^EveryScript/ScreenshotReferences\\."
  "^SampleJourney\\."
  "^BalanceReport\\.(OneLine|TheSampleBattles)"
  "^UntrustedFolder\\.EveryAttack"
  "^TokenizerTest\\.TheLineCounterStopsAtItsLargestValue$")
# Tens of seconds under the sanitizers.
set(tsumiki_longer_tests
  "^BattleRunTest\\."
  "^SamplePanel\\.EveryTextTheSampleShows"
  "^SampleInEnglish\\.TheDialogueOnAScreenshot"
  "^SamplePictures\\."
  "^WindowRecording\\."
  "^FloatChars\\.AgreesOnFloatsSpreadOverEveryExponent$")

foreach(program IN LISTS tsumiki_test_programs)
  foreach(test IN LISTS ${program}_TESTS)
    set(cost "")
    foreach(pattern IN LISTS tsumiki_long_tests)
      if(test MATCHES "${pattern}")
        set(cost 100)
        break()
      endif()
    endforeach()
    if(NOT cost)
      foreach(pattern IN LISTS tsumiki_longer_tests)
        if(test MATCHES "${pattern}")
          set(cost 10)
          break()
        endif()
      endforeach()
    endif()
    if(cost)
      set_tests_properties("${test}" PROPERTIES COST ${cost})
    endif()
  endforeach()
endforeach()
