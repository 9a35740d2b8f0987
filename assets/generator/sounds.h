// The 27 built-in sounds, composed for the synthesiser.
#pragma once

#include <QByteArray>

namespace tarvos::assetgen {

// The whole WAVE image of sound "RESOURCE_ID_<id>", in the form and length of the catalogue.
QByteArray soundImage(int id);

} // namespace tarvos::assetgen
