#!/usr/bin/python3
# Writes places.xls, the workbook the import tests read (needs python3-xlwt):
# two sheets of places, a header row, a row whose latitude is text, and an
# empty leading column so that the used columns start at B.
import os
import xlwt

book = xlwt.Workbook()
one = book.add_sheet("Capitals")
for c, title in enumerate(["Lat", "Lon", "Size", "Name", "Style"]):
    one.write(0, c + 1, title)
rows = [(52.52, 13.40, -0.5, "Berlin", ""), (48.2, 16.37, 0, "Wien", ""), ("north", 1.0, 0, "Nowhere", "")]
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        one.write(r + 1, c + 1, value)
two = book.add_sheet("More")
two.write(0, 1, 41.9)
two.write(0, 2, 12.5)
two.write(0, 3, 3)
two.write(0, 4, "Roma")
book.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "places.xls"))
