; Objects with parts, levels, labels after the data and an elevation
[IMG ID]
Name=parts
Datum=European 1950
[END-IMG ID]

[POLYGON]
Type=0x50
Data0=(47.52,10.48), (47.52,10.50), (47.53,10.50)
Data0=(47.521,10.481), (47.522,10.482), (47.523,10.481)
Data1=(47.52,10.48), (47.53,10.50), (47.52,10.50)
Label=Dark Forest
[END]

[POI]
Type=0x6616
Data0=(47.51,10.52)
Label=Peak Two~[0x1f]2310
[end]

[RGN40]
Type=Major road
Data2=(47.49,10.49),(47.495,10.505)
[END]
