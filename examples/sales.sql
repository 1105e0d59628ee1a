-- The example sales database. The build turns this script into examples/sales.db with the
-- sqlite3 tool; the PostgreSQL tests load the same script into a database named sales.
CREATE TABLE Customers (
    CustomerID INTEGER PRIMARY KEY,
    Name TEXT NOT NULL,
    Region TEXT NOT NULL,
    City TEXT
);
CREATE TABLE Orders (
    OrderID INTEGER PRIMARY KEY,
    CustomerID INTEGER NOT NULL REFERENCES Customers (CustomerID),
    OrderDate DATE NOT NULL,
    Amount DOUBLE PRECISION NOT NULL,
    Paid BOOLEAN NOT NULL,
    Rep TEXT
);
INSERT INTO Customers (CustomerID, Name, Region, City) VALUES (1, 'Alder Books', 'North', 'Tromsø');
INSERT INTO Customers (CustomerID, Name, Region, City) VALUES (2, 'Birch & Co', 'North', 'Bodø');
INSERT INTO Customers (CustomerID, Name, Region, City) VALUES (3, 'Cedar Supplies', 'South', 'Kristiansand');
INSERT INTO Customers (CustomerID, Name, Region, City) VALUES (4, 'Dune Traders', 'South', 'Arendal');
INSERT INTO Customers (CustomerID, Name, Region, City) VALUES (5, 'Elm Office', 'East', 'Fredrikstad');
INSERT INTO Customers (CustomerID, Name, Region, City) VALUES (6, 'Fjord Paper', 'West', 'Bergen');
INSERT INTO Customers (CustomerID, Name, Region, City) VALUES (7, 'Granite Print', 'West', 'Stavanger');
INSERT INTO Customers (CustomerID, Name, Region, City) VALUES (8, 'O''Brien Stationers', 'East', 'Halden');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (1, 6, '2024-02-13', 592.82, TRUE, 'Hansen');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (2, 6, '2024-05-02', 820.54, TRUE, 'Hansen');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (3, 7, '2024-04-03', 231.78, TRUE, 'Hansen');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (4, 2, '2024-02-21', 572.14, FALSE, 'Lie');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (5, 1, '2024-02-02', 509.87, TRUE, 'Lie');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (6, 3, '2024-05-04', 522.4, TRUE, 'Berg');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (7, 2, '2024-05-19', 582.24, TRUE, 'Hansen');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (8, 1, '2024-05-07', 456.84, TRUE, 'Dahl');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (9, 8, '2024-05-15', 338.19, TRUE, 'Berg');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (10, 4, '2024-01-19', 284.22, TRUE, 'Dahl');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (11, 8, '2024-03-20', 882.55, TRUE, 'Lie');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (12, 3, '2024-03-05', 841.28, TRUE, 'Hansen');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (13, 6, '2024-03-23', 328.16, TRUE, NULL);
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (14, 8, '2024-01-27', 102.36, TRUE, 'Hansen');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (15, 1, '2024-06-23', 292.45, TRUE, 'Lie');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (16, 5, '2024-06-13', 800.6, TRUE, 'Lie');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (17, 6, '2024-02-20', 123.04, TRUE, 'Dahl');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (18, 3, '2024-06-08', 370.15, FALSE, 'Lie');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (19, 2, '2024-02-15', 373.45, TRUE, 'Berg');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (20, 7, '2024-05-09', 641.63, FALSE, 'Lie');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (21, 4, '2024-02-03', 175.07, TRUE, 'Berg');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (22, 1, '2024-04-27', 538.43, TRUE, 'Hansen');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (23, 3, '2024-04-18', 344.94, TRUE, 'Berg');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (24, 1, '2024-04-28', 706.37, FALSE, 'Lie');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (25, 7, '2024-04-13', 111.11, TRUE, 'Hansen');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (26, 4, '2024-01-07', 407.75, TRUE, NULL);
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (27, 1, '2024-01-01', 518.77, TRUE, 'Dahl');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (28, 1, '2024-01-28', 203.0, TRUE, 'Dahl');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (29, 6, '2024-05-12', 437.25, TRUE, 'Lie');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (30, 8, '2024-04-16', 294.43, TRUE, 'Dahl');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (31, 5, '2024-04-27', 629.01, TRUE, 'Berg');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (32, 6, '2024-02-23', 497.99, TRUE, 'Dahl');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (33, 2, '2024-06-28', 249.78, TRUE, 'Berg');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (34, 6, '2024-02-18', 496.58, TRUE, 'Berg');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (35, 4, '2024-02-27', 372.6, FALSE, 'Berg');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (36, 8, '2024-03-24', 45.5, TRUE, 'Dahl');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (37, 8, '2024-03-07', 629.42, FALSE, 'Lie');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (38, 6, '2024-03-03', 214.01, TRUE, 'Berg');
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (39, 6, '2024-02-16', 569.18, FALSE, NULL);
INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (40, 1, '2024-04-21', 322.73, TRUE, 'Hansen');
