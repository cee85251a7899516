// The channel window's views that adapt it to the channel shown: toggle captions, set point
// groups and the daily schedule, plant-wide values, bank views, the PID layout and the order
// modes. The display and the selection call them; the ones still empty here change nothing.
#include "channels/display/channels.h"

void channels::connected_caption() {}
void channels::heat_cool_caption() {}
void channels::fans_caption() {}
void channels::control_caption() {}
void channels::auto_defrost_caption() {}
void channels::long_term_caption() {}
void channels::first_delay_caption() {}
void channels::soft_defrost_caption() {}
void channels::differential_position_show(int&) {}
void channels::room_frames_show() {}
void channels::use_temp_captions() {}
void channels::schedule_show() {}
void channels::check_boxes_sync() {}
void channels::plant_values_show() {}
void channels::bank_units_show() {}
void channels::chan_bank_counts() {}
void channels::comp_tab_select() {}
void channels::cond_order_list() {}
void channels::comp_order_list() {}
void channels::comp_bank_counts() {}
void channels::cond_bank_counts() {}
void channels::pid_layout() {}
void channels::comp_order_unfinished() {}
void channels::cond_order_unfinished() {}
void channels::order_pick(int) {}

void channels::setGroupVisible(int firstBox, int firstLabel, bool on) {
    for (int i = 0; i < 4; ++i) {
        Text2[firstBox + i]->setVisible(on);
        UpDwn1[firstBox + i]->setVisible(on);
        Label18[firstLabel + i]->setVisible(on);
    }
}

void channels::fn52_group_show() { setGroupVisible(24, 10, true); }
void channels::fn52_group_hide() { setGroupVisible(24, 10, false); }
void channels::fn29_group_show() { setGroupVisible(28, 15, true); }
void channels::fn29_group_hide() { setGroupVisible(28, 15, false); }
