// Kestrum's own pictures, drawn in code: the window icons and the three
// pictures of the credits screen.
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
