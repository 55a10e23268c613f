# a J-file with one apparent-resistivity block
>LATITUDE = 45
R1
RYX
2
  0.1 50 -130 60 40 -128 -132 1 1
  10 70 -140 80 60 -138 -142 1 1
