-- Value descriptors, info rows 0-226 in row order (row 0 first).
-- The upload walks rows 0-219 in step with the fields of the unit's channel record, so the order
-- is fixed; rows 220-226 are walked by the verification only. Bounds are in stored units.
-- Row 6 (the description) is text and never checked; its default is never used.
INSERT INTO info (setpoint_name, default_value, setpoints_column, min_value, max_value) VALUES
  ('Channel Connected',                  0,   1,      0,     1),  -- 0
  ('Print Type',                         0,  85,      0,     5),  -- 1
  ('Print Time 1',                       0,  86,      0,  1439),  -- 2
  ('Print Time 2',                       0,  87,      0,  1439),  -- 3
  ('Print Time 3',                       0,  88,      0,  1439),  -- 4
  ('Print Time 4',                       0,  89,      0,  1439),  -- 5
  ('Channel Description',               '',  25,      0,     0),  -- 6
  ('Data Log Type',                      0,  90,      0,     5),  -- 7
  ('Data Log Time 1',                    0,  91,      0,  1439),  -- 8
  ('Data Log Time 2',                    0,  92,      0,  1439),  -- 9
  ('Data Log Time 3',                    0,  93,      0,  1439),  -- 10
  ('Data Log Time 4',                    0,  94,      0,  1439),  -- 11
  ('High Alarm 1',                    1500,  14,   -500,  1500),  -- 12
  ('High Alarm 2',                    1500,  15,   -500,  1500),  -- 13
  ('High Alarm 3',                    1500,  16,   -500,  1500),  -- 14
  ('High Alarm 4',                    1500,  17,   -500,  1500),  -- 15
  ('High Alarm Delay',                  30,  18,      0,   120),  -- 16
  ('Low Alarm 1',                     -500,  19,   -500,  1500),  -- 17
  ('Low Alarm 2',                     -500,  20,   -500,  1500),  -- 18
  ('Low Alarm 3',                     -500,  21,   -500,  1500),  -- 19
  ('Low Alarm 4',                     -500,  22,   -500,  1500),  -- 20
  ('Low Alarm Delay',                   30,  23,      0,   120),  -- 21
  ('Set Point Time 1',                   0,   6,      0,  1439),  -- 22
  ('Set Point Time 2',                   0,   7,      0,  1439),  -- 23
  ('Set Point Time 3',                   0,   8,      0,  1439),  -- 24
  ('Set Point Time 4',                   0,   9,      0,  1439),  -- 25
  ('Day Set Points Sunday',              1,  54,      1,    15),  -- 26
  ('Day Set Points Monday',              1,  55,      1,    15),  -- 27
  ('Day Set Points Tuesday',             1,  56,      1,    15),  -- 28
  ('Day Set Points Wednesday',           1,  57,      1,    15),  -- 29
  ('Day Set Points Thursday',            1,  58,      1,    15),  -- 30
  ('Day Set Points Friday',              1,  59,      1,    15),  -- 31
  ('Day Set Points Saturday',            1,  60,      1,    15),  -- 32
  ('Heating Cooling',                    0,  48,      0,     1),  -- 33
  ('Fans Auto',                          1,  49,      0,     1),  -- 34
  ('Control On',                         0,  50,      0,     1),  -- 35
  ('Manual Defrost',                     0,  44,      0,     1),  -- 36
  ('Auto Defrost',                       0,  43,      0,     1),  -- 37
  ('Long Term Store',                    0,  52,      0,     1),  -- 38
  ('Pump Down Time',                     0,  53,      0,   240),  -- 39
  ('Temperature Set Point 1',           30,   2,   -500,  1500),  -- 40
  ('Temperature Set Point 2',           30,   3,   -500,  1500),  -- 41
  ('Temperature Set Point 3',           30,   4,   -500,  1500),  -- 42
  ('Temperature Set Point 4',           30,   5,   -500,  1500),  -- 43
  ('First Defrost Delay',                0,  29,      0,   120),  -- 44
  ('Fans Suction In First Delay',        0,  30,      0,     1),  -- 45
  ('Auto Defrost Time',                 20,  31,      0,   120),  -- 46
  ('Manual Defrost Time',               20,  32,      0,   120),  -- 47
  ('Defrost Drain Time',                 2,  33,      0,   120),  -- 48
  ('Defrost Fans Delay',                 2,  34,      0,   120),  -- 49
  ('Defrost Time 1',                     0,  35,      0,  1439),  -- 50
  ('Defrost Time 2',                     0,  36,      0,  1439),  -- 51
  ('Defrost Time 3',                     0,  37,      0,  1439),  -- 52
  ('Defrost Time 4',                     0,  38,      0,  1439),  -- 53
  ('Defrost Time 5',                     0,  39,      0,  1439),  -- 54
  ('Defrost Time 6',                     0,  40,      0,  1439),  -- 55
  ('Defrost Time 7',                     0,  41,      0,  1439),  -- 56
  ('Defrost Time 8',                     0,  42,      0,  1439),  -- 57
  ('Bank Control Type',                  0,  51,      0,     3),  -- 58
  ('Channel Control Type',               0, 209,      0,     7),  -- 59
  ('Associated Channel 1',             215,  26,      0,   215),  -- 60
  ('Associated Channel 2',             215,  27,      0,   215),  -- 61
  ('Associated Channel 3',             215,  28,      0,   215),  -- 62
  ('Temperature Differential',          20,  10,      2,   100),  -- 63
  ('Differential Type',                  0,  11,      0,     2),  -- 64
  ('On If In Defrost',                   0,  45,      0,     1),  -- 65
  ('Load Shed Slot Channel',             0,  95,      0,   216),  -- 66
  ('If In Defrost On',                   0,  46,      0,     1),  -- 67
  ('Load Shed Only',                     0,  98,      0,     1),  -- 68
  ('Fans Continuous Day',                0,  13,      0,     7),  -- 69
  ('PID Cycle Time',                    10, 210,      1,   600),  -- 70
  ('Soft Defrost',                       0,  12,      0,     1),  -- 71
  ('Liquid Low Alarm',                  10, 168,      0,   100),  -- 72
  ('Compressor Type',                    0, 165,      0,    10),  -- 73
  ('Start To Start Time',                5, 166,      0,    30),  -- 74
  ('Compressor Order',                   1, 207,      1,    27),  -- 75
  ('Equalizer Time',                     0, 167,      0,    30),  -- 76
  ('High Pressure Alarm',             2000, 202,   -100,  4000),  -- 77
  ('Low Pressure Alarm',              -100, 203,   -100,  4000),  -- 78
  ('High Pressure Alarm Delay',          5, 204,      0,   120),  -- 79
  ('Low Pressure Alarm Delay',           5, 205,      0,   120),  -- 80
  ('Liquid Low Reset',                  20, 170,      0,   100),  -- 81
  ('Condenser Order',                    1, 206,      1,    12),  -- 82
  ('Condenser Type',                     0, 169,      0,     4),  -- 83
  ('Liquid High Alarm',                 90,  76,      0,   100),  -- 84
  ('Liquid High Reset',                 80,  77,      0,   100),  -- 85
  ('Max Channels On Bank 1',           100,  61,      1,   100),  -- 86
  ('Max Channels On Bank 2',           100,  62,      1,   100),  -- 87
  ('Max Channels On Bank 3',           100,  63,      1,   100),  -- 88
  ('Max Channels On Bank 4',           100,  64,      1,   100),  -- 89
  ('Max Channels On Bank 5',           100,  65,      1,   100),  -- 90
  ('Min Channels On Bank 1',             0,  66,      0,   100),  -- 91
  ('Min Channels On Bank 2',             0,  67,      0,   100),  -- 92
  ('Min Channels On Bank 3',             0,  68,      0,   100),  -- 93
  ('Min Channels On Bank 4',             0,  69,      0,   100),  -- 94
  ('Min Channels On Bank 5',             0,  70,      0,   100),  -- 95
  ('Channel On Delay Bank 1',            0,  71,      0,   120),  -- 96
  ('Channel On Delay Bank 2',            0,  72,      0,   120),  -- 97
  ('Channel On Delay Bank 3',            0,  73,      0,   120),  -- 98
  ('Channel On Delay Bank 4',            0,  74,      0,   120),  -- 99
  ('Channel On Delay Bank 5',            0,  75,      0,   120),  -- 100
  ('Channels In Bank 1',               100,  78,      0,   100),  -- 101
  ('Channels In Bank 2',                 0,  79,      0,   100),  -- 102
  ('Channels In Bank 3',                 0,  80,      0,   100),  -- 103
  ('Channels In Bank 4',                 0,  81,      0,   100),  -- 104
  ('Channels In Bank 5',                 0,  82,      0,   100),  -- 105
  ('Compressors In Bank 1',              0, 155,      0,    27),  -- 106
  ('Compressors In Bank 2',              0, 156,      0,    27),  -- 107
  ('Compressors In Bank 3',              0, 157,      0,    27),  -- 108
  ('Compressors In Bank 4',              0, 158,      0,    27),  -- 109
  ('Compressors In Bank 5',              0, 159,      0,    27),  -- 110
  ('Condensers In Bank 1',               0, 160,      0,    12),  -- 111
  ('Condensers In Bank 2',               0, 161,      0,    12),  -- 112
  ('Condensers In Bank 3',               0, 162,      0,    12),  -- 113
  ('Condensers In Bank 4',               0, 163,      0,    12),  -- 114
  ('Condensers In Bank 5',               0, 164,      0,    12),  -- 115
  ('Power On Start Delay',               0,  84,      0,   900),  -- 116
  ('Comp Slow Load Bank 1',             60, 110,      0,   900),  -- 117
  ('Comp Slow Load Bank 2',             60, 111,      0,   900),  -- 118
  ('Comp Slow Load Bank 3',             60, 112,      0,   900),  -- 119
  ('Comp Slow Load Bank 4',             60, 113,      0,   900),  -- 120
  ('Comp Slow Load Bank 5',             60, 114,      0,   900),  -- 121
  ('Comp Fast Load Bank 1',             10, 115,      0,   100),  -- 122
  ('Comp Fast Load Bank 2',             10, 116,      0,   100),  -- 123
  ('Comp Fast Load Bank 3',             10, 117,      0,   100),  -- 124
  ('Comp Fast Load Bank 4',             10, 118,      0,   100),  -- 125
  ('Comp Fast Load Bank 5',             10, 119,      0,   100),  -- 126
  ('Comp Fast Load Pressure Bank 1',   100, 120,   -500,  1500),  -- 127
  ('Comp Fast Load Pressure Bank 2',   100, 121,   -500,  1500),  -- 128
  ('Comp Fast Load Pressure Bank 3',   100, 122,   -500,  1500),  -- 129
  ('Comp Fast Load Pressure Bank 4',   100, 123,   -500,  1500),  -- 130
  ('Comp Fast Load Pressure Bank 5',   100, 124,   -500,  1500),  -- 131
  ('Comp Pump Down Pressure Bank 1',     0, 125,   -500,  1500),  -- 132
  ('Comp Pump Down Pressure Bank 2',     0, 126,   -500,  1500),  -- 133
  ('Comp Pump Down Pressure Bank 3',     0, 127,   -500,  1500),  -- 134
  ('Comp Pump Down Pressure Bank 4',     0, 128,   -500,  1500),  -- 135
  ('Comp Pump Down Pressure Bank 5',     0, 129,   -500,  1500),  -- 136
  ('Comp Set Point Bank 1',            100, 100,   -500,  1500),  -- 137
  ('Comp Set Point Bank 2',            100, 101,   -500,  1500),  -- 138
  ('Comp Set Point Bank 3',            100, 102,   -500,  1500),  -- 139
  ('Comp Set Point Bank 4',            100, 103,   -500,  1500),  -- 140
  ('Comp Set Point Bank 5',            100, 104,   -500,  1500),  -- 141
  ('Comp Differential Bank 1',          20, 105,     10,   100),  -- 142
  ('Comp Differential Bank 2',          20, 106,     10,   100),  -- 143
  ('Comp Differential Bank 3',          20, 107,     10,   100),  -- 144
  ('Comp Differential Bank 4',          20, 108,     10,   100),  -- 145
  ('Comp Differential Bank 5',          20, 109,     10,   100),  -- 146
  ('Cond Set Point Bank 1',           1000, 135,      0,  2000),  -- 147
  ('Cond Set Point Bank 2',           1000, 136,      0,  2000),  -- 148
  ('Cond Set Point Bank 3',           1000, 137,      0,  2000),  -- 149
  ('Cond Set Point Bank 4',           1000, 138,      0,  2000),  -- 150
  ('Cond Set Point Bank 5',           1000, 139,      0,  2000),  -- 151
  ('Cond Differential Bank 1',         100, 140,      1,   400),  -- 152
  ('Cond Differential Bank 2',         100, 141,      1,   400),  -- 153
  ('Cond Differential Bank 3',         100, 142,      1,   400),  -- 154
  ('Cond Differential Bank 4',         100, 143,      1,   400),  -- 155
  ('Cond Differential Bank 5',         100, 144,      1,   400),  -- 156
  ('Liquid Pump Fail Bank 1',            0, 181,      0,  2000),  -- 157
  ('Liquid Pump Fail Bank 2',            0, 182,      0,  2000),  -- 158
  ('Liquid Pump Fail Bank 3',            0, 183,      0,  2000),  -- 159
  ('Liquid Pump Fail Bank 4',            0, 184,      0,  2000),  -- 160
  ('Liquid Pump Fail Bank 5',            0, 185,      0,  2000),  -- 161
  ('Liquid Pump Reprime Bank 1',        60, 186,      0,  2000),  -- 162
  ('Liquid Pump Reprime Bank 2',        60, 187,      0,  2000),  -- 163
  ('Liquid Pump Reprime Bank 3',        60, 188,      0,  2000),  -- 164
  ('Liquid Pump Reprime Bank 4',        60, 189,      0,  2000),  -- 165
  ('Liquid Pump Reprime Bank 5',        60, 190,      0,  2000),  -- 166
  ('Comp Order Type Bank 1',             0, 171,      0,     1),  -- 167
  ('Comp Order Type Bank 2',             0, 172,      0,     1),  -- 168
  ('Comp Order Type Bank 3',             0, 173,      0,     1),  -- 169
  ('Comp Order Type Bank 4',             0, 174,      0,     1),  -- 170
  ('Comp Order Type Bank 5',             0, 175,      0,     1),  -- 171
  ('Comp Rotate Time Bank 1',            0, 176,      0,     1),  -- 172
  ('Comp Rotate Time Bank 2',            0, 177,      0,     1),  -- 173
  ('Comp Rotate Time Bank 3',            0, 178,      0,     1),  -- 174
  ('Comp Rotate Time Bank 4',            0, 179,      0,     1),  -- 175
  ('Comp Rotate Time Bank 5',            0, 180,      0,     1),  -- 176
  ('Comp Unload Time Bank 1',           30, 130,      0,   300),  -- 177
  ('Comp Unload Time Bank 2',           30, 131,      0,   300),  -- 178
  ('Comp Unload Time Bank 3',           30, 132,      0,   300),  -- 179
  ('Comp Unload Time Bank 4',           30, 133,      0,   300),  -- 180
  ('Comp Unload Time Bank 5',           30, 134,      0,   300),  -- 181
  ('Number Of Banks',                    1,  83,      1,     5),  -- 182
  ('Cond Load Time Bank 1',             30, 145,      1,   300),  -- 183
  ('Cond Load Time Bank 2',             30, 146,      1,   300),  -- 184
  ('Cond Load Time Bank 3',             30, 147,      1,   300),  -- 185
  ('Cond Load Time Bank 4',             30, 148,      1,   300),  -- 186
  ('Cond Load Time Bank 5',             30, 149,      1,   300),  -- 187
  ('Cond Unload Time Bank 1',           30, 150,      1,   300),  -- 188
  ('Cond Unload Time Bank 2',           30, 151,      1,   300),  -- 189
  ('Cond Unload Time Bank 3',           30, 152,      1,   300),  -- 190
  ('Cond Unload Time Bank 4',           30, 153,      1,   300),  -- 191
  ('Cond Unload Time Bank 5',           30, 154,      1,   300),  -- 192
  ('Load Shed Time',                    30,  96,      1,   300),  -- 193
  ('Watts Per Pulse',                    1,  97,      0, 32000),  -- 194
  ('Contract Rate',                      0, 208,      0, 32000),  -- 195
  ('Level Alarms On',                    0, 201,      0,     1),  -- 196
  ('Auto Reset Mode Bank 1',             0, 196,      0,     1),  -- 197
  ('Auto Reset Mode Bank 2',             0, 197,      0,     1),  -- 198
  ('Auto Reset Mode Bank 3',             0, 198,      0,     1),  -- 199
  ('Auto Reset Mode Bank 4',             0, 199,      0,     1),  -- 200
  ('Auto Reset Mode Bank 5',             0, 200,      0,     1),  -- 201
  ('Auto Reset Timeout Bank 1',         30, 191,      0,   120),  -- 202
  ('Auto Reset Timeout Bank 2',         30, 192,      0,   120),  -- 203
  ('Auto Reset Timeout Bank 3',         30, 193,      0,   120),  -- 204
  ('Auto Reset Timeout Bank 4',         30, 194,      0,   120),  -- 205
  ('Auto Reset Timeout Bank 5',         30, 195,      0,   120),  -- 206
  ('Load Shed Pulse Delay',              0,  99,      0, 32000),  -- 207
  ('Liquid Level Set Point',            50, 211,      0,   100),  -- 208
  ('Liquid Level Differential',         10, 212,      4,    40),  -- 209
  ('Comp On With Channel Bank 1',        0, 213,      0,     2),  -- 210
  ('Comp On With Channel Bank 2',        0, 214,      0,     2),  -- 211
  ('Comp On With Channel Bank 3',        0, 215,      0,     2),  -- 212
  ('Comp On With Channel Bank 4',        0, 216,      0,     2),  -- 213
  ('Comp On With Channel Bank 5',        0, 217,      0,     2),  -- 214
  ('Comp Control Unit Bank 1',           0, 218,      0,     1),  -- 215
  ('Comp Control Unit Bank 2',           0, 219,      0,     1),  -- 216
  ('Comp Control Unit Bank 3',           0, 220,      0,     1),  -- 217
  ('Comp Control Unit Bank 4',           0, 221,      0,     1),  -- 218
  ('Comp Control Unit Bank 5',           0, 222,      0,     1),  -- 219
  ('PID Differential',                  20, 223,      0,   100),  -- 220
  ('PID Full On Offset',                20, 224,    -30,   100),  -- 221
  ('Evap Differential',                 20, 225,      0,   100),  -- 222
  ('Fan Speed Offset',                  20, 226,      0,   100),  -- 223
  ('Evap Fan Full Offset',              20, 227,      0,   100),  -- 224
  ('Spare',                              0,  47, -32768, 32767),  -- 225
  ('Spare',                              0,  47, -32768, 32767);  -- 226
