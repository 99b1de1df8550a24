/*
 * Keeps one render state for the whole program, built on first use.
 */
#include "render/cal_wrt.h"

namespace tv {

CalWrtState& calWrt() {
    static CalWrtState state;
    return state;
}

}  // namespace tv
