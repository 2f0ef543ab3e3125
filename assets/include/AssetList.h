// The game's pictures and sounds, one list of each in index order: X(Index, Name, File). These lines are the only
// place the lists are kept: the game's picture and sound indices, the counts, the built-in copies, the catalogue
// test and the asset generator (tools/assetgen) all read them, so adding, removing or reordering an entry here
// changes all of them together. The index is the entry's place in its list; a file is named after its index,
// zero-padded to the width of the list's largest index, and its name (both checked in BrikkonAssets.h).
// Kept free of anything but the lists, so that a script can read it as text.
#pragma once

// assets/pictures/: the image list, in the order the game indexes it.
#define BRIKKON_PICTURE_LIST(X)                      \
  X(0, imgBackground, "00_imgBackground.bmp")        \
  X(1, imgBlock1, "01_imgBlock1.bmp")                \
  X(2, imgBlock2, "02_imgBlock2.bmp")                \
  X(3, imgBlock3, "03_imgBlock3.bmp")                \
  X(4, imgBlock4, "04_imgBlock4.bmp")                \
  X(5, imgBlock5, "05_imgBlock5.bmp")                \
  X(6, imgBlock6, "06_imgBlock6.bmp")                \
  X(7, imgBlock7, "07_imgBlock7.bmp")                \
  X(8, imgDigit0, "08_imgDigit0.bmp")                \
  X(9, imgDigit1, "09_imgDigit1.bmp")                \
  X(10, imgDigit2, "10_imgDigit2.bmp")               \
  X(11, imgDigit3, "11_imgDigit3.bmp")               \
  X(12, imgDigit4, "12_imgDigit4.bmp")               \
  X(13, imgDigit5, "13_imgDigit5.bmp")               \
  X(14, imgDigit6, "14_imgDigit6.bmp")               \
  X(15, imgDigit7, "15_imgDigit7.bmp")               \
  X(16, imgDigit8, "16_imgDigit8.bmp")               \
  X(17, imgDigit9, "17_imgDigit9.bmp")               \
  X(18, imgGameOver, "18_imgGameOver.bmp")           \
  X(19, imgNewGame, "19_imgNewGame.bmp")             \
  X(20, imgFullScreenOff, "20_imgFullScreenOff.bmp") \
  X(21, imgExit, "21_imgExit.bmp")                   \
  X(22, imgFullScreenOn, "22_imgFullScreenOn.bmp")   \
  X(23, imgHighScoresOff, "23_imgHighScoresOff.bmp") \
  X(24, imgHighScoresOn, "24_imgHighScoresOn.bmp")   \
  X(25, imgSoundOff, "25_imgSoundOff.bmp")           \
  X(26, imgSoundOn, "26_imgSoundOn.bmp")

// assets/sounds/: the wave list, in the order the game indexes it.
#define BRIKKON_SOUND_LIST(X)                    \
  X(0, Fall, "0_Fall.wav")                       \
  X(1, SetCurrentBlock, "1_SetCurrentBlock.wav") \
  X(2, Startup, "2_Startup.wav")                 \
  X(3, ScoreChange, "3_ScoreChange.wav")         \
  X(4, ButtonClick, "4_ButtonClick.wav")

// assets/icon/: the window icon, 32 x 32 pixels of R, G, B, A.
#define BRIKKON_ICON_RGBA_FILE "brikkon-32.rgba"
