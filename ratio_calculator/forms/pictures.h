// Kestrum's own pictures: the window icons, from the program's icon files,
// and the three pictures of the credits screen, drawn in code.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace kestrum::pictures {

QIcon main_icon();   // a beam's cross-section with its bars and stirrup
QIcon beam_icon();   // a beam seen from the side, stirrups standing in it

// Credits screen: a ribbed bar and a column section on the window colour,
// and a concrete frame with its reinforcement.
QPixmap credits_bar(int size);
QPixmap credits_section(int size);
QPixmap credits_frame(int width, int height);

}  // namespace kestrum::pictures
