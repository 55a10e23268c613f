# written by hand for the reader tests
#tbw= 2.0 deltat= 0.1
>LATITUDE  = -33.5
>LONGITUDE = 151.25
>ELEVATION = 120
>AZIMUTH   = 0.0
ST01
ZXY
2
 1.0 3.0 x2.0 0.1 1
 10.0 1.0 1.0 0.1 1
